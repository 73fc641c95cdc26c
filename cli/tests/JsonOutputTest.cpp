// --json on info, show, find, diff, history and markers, run as real processes: the keys the man
// page documents, frame numbers as numbers, and the same facts as the text.
#include "cli/JsonObject.h"
#include "cli/tests/CliProcess.h"
#include "tests/support/MovieBytes.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <map>
#include <random>
#include <regex>
#include <sstream>
#include <utility>

namespace plix::testing {
namespace {

// Frame data starts after this many header bytes, three bytes to a frame, so frame n begins at
// kHeader + 3 * (n - 1).
constexpr std::size_t kHeader = 64;

// A parse error is recorded but does not stop the test. The document is then null and its array
// empty, so a caller should check the size before looping: a loop over no rows would pass.
QJsonDocument Parsed(const std::string& text)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(text), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString() << " in " << text;
    return document;
}

// Each test has a temporary folder of its own for both the movies and the tool's state, so the
// history one Run leaves is there for the next Run of the same test and for no other test.
class JsonOutputTest : public ::testing::Test {
protected:
    CliRun Run(const std::vector<std::string>& arguments) { return RunCli(arguments, dir.File("state")); }

    TempDir dir;
};

TEST_F(JsonOutputTest, InfoIsOneObject)
{
    const std::string three = dir.Write("three.pxr", MovieOfFrames(3, 0x27));
    // Two bytes left over still count as a frame: 64 + 3 * 7 + 2 = 87 bytes hold seven whole
    // frames and a part of one, reported as 8.
    const std::string two = dir.Write("two.pxr", MovieOfLength(kHeader + 3 * 7 + 2, 0x07));
    CliRun run = Run({"info", three, "--json"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "{\"frames\":3,\"players\":3,\"size\":73}\n");
    run = Run({"info", "--json", two});
    EXPECT_EQ(run.out, "{\"frames\":8,\"players\":2,\"size\":87}\n");
    // A refusal prints no half object.
    run = Run({"info", dir.File("none.pxr"), "--json"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
}

TEST_F(JsonOutputTest, ShowIsOneObjectPerFrame)
{
    Bytes movie = MovieOfFrames(3, 0x07);
    // Frame 1 holds nothing; frame 2: player 1 holds U and X, player 2 S and M; frame 3 everything.
    std::fill_n(movie.begin() + kHeader, 3, 0xFF);
    // In the 2-player layout the first two bytes hold U to S of players 1 and 2, and the third
    // holds X, Y, Z, M of player 1 in its low half and of player 2 in its high half. So 0xFE
    // clears U of player 1, 0x7F clears S of player 2, and 0x7E clears X of player 1 and M of
    // player 2.
    movie[kHeader + 3] = 0xFE;
    movie[kHeader + 4] = 0x7F;
    movie[kHeader + 5] = 0x7E;
    // All 24 bits cleared: twelve buttons held for each of the two players.
    std::fill_n(movie.begin() + kHeader + 6, 3, 0x00);
    const std::string path = dir.Write("shown.pxr", movie);
    CliRun run = Run({"show", path, "--json", "--from=2"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out,
              "[\n"
              "{\"frame\":2,\"p1\":\"UX\",\"p2\":\"SM\"},\n"
              "{\"frame\":3,\"p1\":\"UDLRABCSXYZM\",\"p2\":\"UDLRABCSXYZM\"}\n"
              "]\n");
    run = Run({"show", path, "--json", "--from=2", "--count=1", "--players=2"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "[\n{\"frame\":2,\"p2\":\"SM\"}\n]\n") << "--players names the fields, as in the text";
    // A movie without frames gives a bare [] on one line, not brackets on two lines as when there
    // are objects.
    const std::string empty = dir.Write("empty.pxr", MovieOfFrames(0));
    run = Run({"show", empty, "--json"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "[]\n");
}

// More frames than show reads at once, so the commas between rounds show;
// every object says what the frame's text line says.
TEST_F(JsonOutputTest, ShowSaysWhatItsLinesSay)
{
    for (const std::uint8_t flag : {std::uint8_t{0x27}, std::uint8_t{0x07}}) {
        SCOPED_TRACE(flag == 0x27 ? "3-player" : "2-player");
        const std::string path = dir.Write("long.pxr", MovieOfNumberedFrames(70000, flag));
        const CliRun text = Run({"show", path, "--from=2"});
        const CliRun json = Run({"show", path, "--from=2", "--json"});
        ASSERT_EQ(json.status, 0) << json.err;
        const QJsonArray frames = Parsed(json.out).array();
        // Frames 2 to 70000. The count is asserted first because the loop below would pass over an
        // empty array.
        ASSERT_EQ(frames.size(), 69999);
        // Start of the text line that belongs to the next object; the two outputs are walked side
        // by side.
        std::size_t at = 0;
        for (const QJsonValue& value : frames) {
            const std::size_t end = text.out.find('\n', at);
            ASSERT_NE(end, std::string::npos);
            const std::string line = text.out.substr(at, end - at);
            at = end + 1;
            const QJsonObject frame = value.toObject();
            ASSERT_EQ(frame.size(), flag == 0x27 ? 4 : 3);
            std::string fromJson = std::to_string(frame.value("frame").toInteger());
            // The text pads frame numbers to six places: 2 gets five spaces before it, 70000 gets
            // one. The min keeps the unsigned subtraction from wrapping round for a number longer
            // than six digits.
            fromJson.insert(0, 6 - std::min<std::size_t>(6, fromJson.size()), ' ');
            for (int player = 1; player <= (flag == 0x27 ? 3 : 2); ++player) {
                const std::string held = frame.value(QString("p%1").arg(player)).toString().toStdString();
                // The text field with the released buttons' dots taken out.
                fromJson += '|' + held;
            }
            // The text marks a released button with a dot, while JSON leaves it out. Without the
            // dots both list the same letters in the same order, so the lines can be compared
            // whole.
            std::string withoutDots = line;
            std::erase(withoutDots, '.');
            ASSERT_EQ(fromJson, withoutDots);
        }
        // The cursor has reached the end, so the text has no line that the array lacks.
        EXPECT_EQ(at, text.out.size());
    }
}

TEST_F(JsonOutputTest, FindIsOneArrayOfFrameNumbers)
{
    Bytes movie = MovieOfFrames(5);
    // Every button is released first, so that the frames set below are the only ones that can
    // match.
    std::fill(movie.begin() + kHeader, movie.end(), 0xFF);
    // Player 1 holds A (bit 4 of byte 1 cleared) in frames 2 and 4.
    for (const int frame : {2, 4}) movie[static_cast<std::size_t>(kHeader + 3 * (frame - 1))] = 0xEF;
    const std::string path = dir.Write("found.pxr", movie);
    CliRun run = Run({"find", path, "--held=1:A", "--json"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "[\n2,\n4\n]\n");
    // Finding nothing is exit status 1, yet the output is still a complete, empty array that a
    // reader can parse.
    run = Run({"find", path, "--held=1:B", "--json"});
    EXPECT_EQ(run.status, 1) << "none found";
    EXPECT_EQ(run.out, "[]\n");
}

TEST_F(JsonOutputTest, DiffIsOneObjectPerFrameThatDiffers)
{
    Bytes three = MovieOfFrames(3, 0x27);
    std::fill(three.begin() + kHeader, three.end(), 0xFF);
    Bytes changed = three;
    changed[kHeader + 3] = 0xEF;                          // frame 2: player 1 holds A
    // Three bytes make one whole frame past the end of the other movie, one byte to a player. Bit
    // 7 is S in each, which is why all three players show S in the output below.
    for (int i = 0; i < 3; ++i) changed.push_back(0x7F);  // frame 4: player 1 holds S
    const std::string a = dir.Write("a.pxr", three);
    const std::string b = dir.Write("b.pxr", changed);
    CliRun run = Run({"diff", "--by-frame", a, b, "--json"});
    // Exit status 1 says that the movies differ, 0 that they do not, and 2 that one could not be
    // compared.
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(run.out,
              "[\n"
              "{\"frame\":2,\"a\":{\"p1\":\"\",\"p2\":\"\",\"p3\":\"\"},\"b\":{\"p1\":\"A\",\"p2\":\"\","
              "\"p3\":\"\"}},\n"
              "{\"frame\":4,\"a\":null,\"b\":{\"p1\":\"S\",\"p2\":\"S\",\"p3\":\"S\"}}\n"
              "]\n");
    // With the movies swapped the missing side is b, and --from=3 leaves out the difference in
    // frame 2.
    run = Run({"diff", "--by-frame", b, a, "--json", "--from=3"});
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(run.out, "[\n{\"frame\":4,\"a\":{\"p1\":\"S\",\"p2\":\"S\",\"p3\":\"S\"},\"b\":null}\n]\n")
        << "a frame only A has";
    run = Run({"diff", "--by-frame", a, a, "--json"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "[]\n");
    // Each side in its own format: the 2-player one has no "p3".
    Bytes two = three;
    // Byte 22 of the header is the format flag. The frame bytes stay the same, all released, and
    // still frame 1 is listed, since one side has a third player and the other has not.
    two[22] = 0x07;
    const std::string twoPlayer = dir.Write("two.pxr", two);
    run = Run({"diff", "--by-frame", a, twoPlayer, "--json", "--count=1"});
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(
        run.out,
        "[\n{\"frame\":1,\"a\":{\"p1\":\"\",\"p2\":\"\",\"p3\":\"\"},\"b\":{\"p1\":\"\",\"p2\":\"\"}}\n]\n");
    // Trouble prints no half array.
    run = Run({"diff", "--by-frame", a, dir.File("none.pxr"), "--json"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
}

// Over a longer movie, the objects name the frames the text names, each side
// as show --json gives that movie's frame.
TEST_F(JsonOutputTest, DiffSaysWhatItsLinesSay)
{
    Bytes base = MovieOfNumberedFrames(5000, 0x27);
    Bytes other = base;
    // A fixed seed gives the same changes on every run, so a failure can be repeated.
    std::mt19937 random(5);
    // Each round flips bit 2 of some frame byte. A byte hit twice is back to its old value, so the
    // number of frames that differ is not known beforehand and is taken from the text output
    // instead.
    for (int i = 0; i < 200; ++i) other[kHeader + random() % (3 * 5000)] ^= 0x04;
    // Cuts the last 40 frames, so frames 4961 to 5000 are in a alone and must have null for b.
    other.resize(other.size() - 3 * 40);
    const std::string a = dir.Write("a.pxr", base);
    const std::string b = dir.Write("b.pxr", other);
    const CliRun text = Run({"diff", "--by-frame", a, b});
    const CliRun json = Run({"diff", "--by-frame", a, b, "--json"});
    ASSERT_EQ(json.status, 1) << json.err;
    const QJsonArray shownA = Parsed(Run({"show", a, "--json"}).out).array();
    const QJsonArray shownB = Parsed(Run({"show", b, "--json"}).out).array();
    // The text's frames, and which of "<" and ">" each has.
    std::map<int, std::string> sides;
    std::istringstream lines(text.out);
    // Character 0 is the side's mark and characters 2 to 7 the padded frame number, whose leading
    // spaces stoi skips. A frame with a line from both sides collects both marks under one key.
    for (std::string line; std::getline(lines, line);) sides[std::stoi(line.substr(2, 6))] += line[0];
    const QJsonArray frames = Parsed(json.out).array();
    // Equal sizes also keep the iterator below from running past the end of the map. The map is
    // sorted by frame number, the order the array is expected to have.
    ASSERT_EQ(static_cast<std::size_t>(frames.size()), sides.size());
    auto expected = sides.begin();
    for (const QJsonValue& value : frames) {
        const QJsonObject frame = value.toObject();
        const int number = frame.value("frame").toInt();
        ASSERT_EQ(number, expected->first);
        ASSERT_EQ(frame.value("a").isObject(), expected->second.find('<') != std::string::npos) << number;
        ASSERT_EQ(frame.value("b").isObject(), expected->second.find('>') != std::string::npos) << number;
        for (const auto& [key, shown] : {std::pair{"a", &shownA}, std::pair{"b", &shownB}}) {
            // A null side has no buttons to compare; that it is null for the right frames was
            // checked just above.
            if (!frame.value(key).isObject()) continue;
            // Frame numbers start at 1 and array indexes at 0. The frame key goes because diff
            // writes the number once, outside the two sides.
            QJsonObject fromShow = shown->at(number - 1).toObject();
            fromShow.remove("frame");
            ASSERT_EQ(frame.value(key).toObject(), fromShow) << key << " of frame " << number;
        }
        ++expected;
    }
}

TEST_F(JsonOutputTest, HistoryIsOneObjectPerStep)
{
    const std::string path = dir.Write("kept.pxr", MovieOfFrames(10));
    // A movie the tool has not changed yet still has row 0, with no parent, frames or time.
    CliRun run = Run({"history", path, "--json"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out,
              "[\n{\"step\":0,\"description\":\"Opened as it "
              "was\",\"done\":true,\"current\":true,\"unfinished\":false,\"parent\":null,\"branch\":0,"
              "\"frames\":null,\"made\":null}\n]\n");
    // The times are the steps' own, in UTC to the millisecond; the store keeps milliseconds.
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    // A start and a duration become a first and last frame: 2 with 3 is frames 2 to 4, and 9 with
    // 2 is frames 9 to 10.
    ASSERT_EQ(Run({"insert", path, "--start=2", "--duration=3", "--hold=1:A"}).status, 0);
    ASSERT_EQ(Run({"delete-frames", path, "--start=9", "--duration=2"}).status, 0);
    ASSERT_EQ(Run({"format", path, "--players=2"}).status, 0);
    const qint64 after = QDateTime::currentMSecsSinceEpoch();
    // Takes back step 3 alone, so the list below has a row that is not done and its current row is
    // step 2 rather than the last.
    ASSERT_EQ(Run({"undo", path}).status, 0);
    run = Run({"history", "--json", path});
    EXPECT_EQ(run.status, 0) << run.err;
    // Matches a quoted time only. Row 0 has null there, so four rows give three matches.
    static const std::regex made(R"re("made":"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)")re");
    std::vector<qint64> times;
    for (auto at = std::sregex_iterator(run.out.begin(), run.out.end(), made); at != std::sregex_iterator();
         ++at)
        times.push_back(QDateTime::fromString(QString::fromStdString((*at)[1].str()), Qt::ISODateWithMs)
                            .toMSecsSinceEpoch());
    ASSERT_EQ(times.size(), 3u) << run.out;
    // Equal neighbours count as sorted, which matters when two steps fall in the same millisecond.
    EXPECT_TRUE(std::is_sorted(times.begin(), times.end()));
    EXPECT_GE(times.front(), before);
    EXPECT_LE(times.back(), after);
    // The times were checked above; with a fixed T in their place, all the rest can be compared to
    // the letter.
    EXPECT_EQ(std::regex_replace(run.out, made, R"("made":"T")"),
              "[\n"
              "{\"step\":0,\"description\":\"Opened as it "
              "was\",\"done\":true,\"current\":false,\"unfinished\":false,\"parent\":null,\"branch\":0,"
              "\"frames\":null,\"made\":null},\n"
              "{\"step\":1,\"description\":\"Insert into frames 2 to "
              "4\",\"done\":true,\"current\":false,\"unfinished\":false,\"parent\":0,\"branch\":0,"
              "\"frames\":\"2 to 4\",\"made\":\"T\"},\n"
              "{\"step\":2,\"description\":\"Delete frames 9 to "
              "10\",\"done\":true,\"current\":true,\"unfinished\":false,\"parent\":1,\"branch\":0,"
              "\"frames\":\"9 to 10\",\"made\":\"T\"},\n"
              "{\"step\":3,\"description\":\"2-Player "
              "format\",\"done\":false,\"current\":false,\"unfinished\":false,\"parent\":2,\"branch\":0,"
              "\"frames\":null,\"made\":\"T\"}\n"
              "]\n");
    // Two more undos go from step 2 to row 0, which then becomes the current one.
    ASSERT_EQ(Run({"undo", path}).status, 0);
    ASSERT_EQ(Run({"undo", path}).status, 0);
    const QJsonArray rows = Parsed(Run({"history", path, "--json"}).out).array();
    ASSERT_EQ(rows.size(), 4);
    EXPECT_TRUE(rows[0].toObject().value("current").toBool()) << "every step taken back";
    for (qsizetype i = 1; i < rows.size(); ++i) {
        EXPECT_FALSE(rows[i].toObject().value("done").toBool());
        EXPECT_FALSE(rows[i].toObject().value("current").toBool());
    }
}

// A note is UTF-8 text: a JSON reader gets its characters, not its bytes
// one by one, and the output stays within 0x20 to 0x7E.
TEST_F(JsonOutputTest, MarkersNotesParseBackAsTheirCharacters)
{
    const std::string movie = dir.Write("movie.pxr", MovieOfFrames(10, 0x27));
    const std::string notes[] = {"Ünïcode boss", "€ 5", "emoji \xF0\x9F\x98\x80 end", "\"quoted\" \\", ""};
    // Note i goes to frame i + 1, since frames count from 1. As markers are listed by frame, entry
    // i of the array is note i again.
    for (std::size_t i = 0; i < std::size(notes); ++i)
        ASSERT_EQ(Run({"mark", movie, "--frame", std::to_string(i + 1), "--note", notes[i]}).status, 0);
    const CliRun run = Run({"markers", movie, "--json"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(std::all_of(run.out.begin(), run.out.end(), [](char c) {
        return c == '\n' || (c >= 0x20 && c <= 0x7E);
    })) << run.out;
    const QJsonArray markers = Parsed(run.out).array();
    ASSERT_EQ(markers.size(), static_cast<qsizetype>(std::size(notes)));
    for (qsizetype i = 0; i < markers.size(); ++i)
        EXPECT_EQ(markers[i].toObject().value("note").toString().toStdString(), notes[i]) << run.out;
}

// Whatever bytes a text holds, what is written parses back to them.
TEST(JsonObject, TextsAreEscapedSoTheyParseBack)
{
    // The text with a zero byte needs its length given, 3 + 1 + 4 = 8; made from the literal alone
    // it would end at the zero.
    const std::string texts[] = {"plain",
                                 "a \"quoted\" word",
                                 "back\\slash",
                                 "tab\tand\nnewline\r",
                                 std::string("nul\0byte", 8),
                                 "\x7f\x80\xe9\xff",
                                 ""};
    for (const std::string& text : texts) {
        std::string json;
        // The calls append to the string in turn, and Close ends the object, without which the
        // text would not parse.
        JsonObject(json).Text("text", text).Number("n", -2147483648LL).Flag("f", false).Close();
        const QJsonObject object = Parsed(json).object();
        // Text takes bytes, not UTF-8: byte 0xE9 has to come back as the character U+00E9. Latin-1
        // maps each byte to the code point of the same value, so it gives the expected string.
        EXPECT_EQ(object.value("text").toString(), QString::fromLatin1(text.data(), text.size())) << json;
        EXPECT_EQ(object.value("n").toInteger(), -2147483648LL);
        // Compared as a value, because toBool would also give false for a missing key.
        EXPECT_EQ(object.value("f"), QJsonValue(false));
    }
}

// A character is written by its code point, one past U+FFFF as its UTF-16
// pair; bytes that start no character (stray, cut short) as a text of bytes
// writes them, and what follows them stays whole.
TEST(JsonObject, Utf8TextIsWrittenByItsCharacters)
{
    // Worked out for the emoji: its four bytes are U+1F600; less 0x10000 that is 0xF600, whose
    // upper ten bits 0x3D and lower ten 0x200 give the pair d83d and de00. The literal with 0xFF
    // is split in two because the b after it would be read as another hex digit.
    const std::pair<std::string, std::string> cases[] = {
        {"\xE2\x82\xAC 5", R"("\u20ac 5")"},
        {"\xF0\x9F\x98\x80", R"("\ud83d\ude00")"},
        {"a\xFF"
         "b\xC3\x9C",
         R"("a\u00ffb\u00dc")"},
        {"cut \xE2\x82", R"("cut \u00e2\u0082")"},
        {"\xC3(", R"("\u00c3(")"},
        {"\"\\\t", R"("\"\\\u0009")"},
    };
    for (const auto& [text, expected] : cases) {
        std::string json;
        AppendJsonUtf8String(json, text);
        EXPECT_EQ(json, expected);
    }
}

}  // namespace
}  // namespace plix::testing
