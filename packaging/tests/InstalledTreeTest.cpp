// Run by check-installed-types.sh against a staged install whose MIME database the script has just built
// from this program's types and the machine's, so other programs' claims on the same file name
// extensions take part, as on a user's desktop.
#include <gtest/gtest.h>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QMimeDatabase>
#include <QSet>
#include <QString>

#include <cstdlib>
#include <string>

#include "tests/support/TempDir.h"

namespace plix {
namespace {

using testing::Bytes;

// QStringLiteral needs a string literal, so the build has to define these macros as quoted text.
const QString kMovieType = QStringLiteral(PLIX_MOVIE_MIME_TYPE);
const QString kPatternType = QStringLiteral(PLIX_PATTERN_MIME_TYPE);
const QString kAppId = QStringLiteral(PLIX_APP_ID);

// Copies the characters without a terminating zero, so "Plix" gives exactly 4 bytes.
Bytes Text(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

// A 64-byte header that starts with `signature`, then two frames.
Bytes Movie(const std::string& signature)
{
    Bytes bytes = Text(signature);
    // The header is filled up with 0xFF after the signature, and two frames of 3 bytes follow. The
    // total is 70 bytes whatever the signature's length, so "xPlix" differs from "Plix" only in
    // its first bytes.
    bytes.resize(64 + 2 * 3, 0xFF);
    return bytes;
}

// Signature, format byte, three row bytes.
Bytes Pattern(const std::string& signature)
{
    Bytes bytes = Text(signature);
    // With a four-character signature this makes the full 8 bytes of a pattern file: format byte
    // 1, then one held button in the second row.
    bytes.insert(bytes.end(), {0x01, 0x00, 0x10, 0x00});
    return bytes;
}

// The header of another program's pattern file that also ends in .pat: its signature is at offset 20.
Bytes ForeignPattern()
{
    // The tag fills offsets 20 to 23 and zeros follow up to 64 bytes. Nothing at offset 0
    // resembles a pattern signature, so only the file name could suggest our type.
    Bytes bytes(20, 0x00);
    const Bytes tag = Text("GPAT");
    bytes.insert(bytes.end(), tag.begin(), tag.end());
    bytes.resize(64, 0x00);
    return bytes;
}

QString HicolorDir()
{
    // An unset variable gives an empty string, which SetUp turns into a failure.
    const char* dataDir = std::getenv("PLIX_STAGED_DATA_DIR");
    return dataDir ? QString::fromLocal8Bit(dataDir) + QStringLiteral("/icons/hicolor") : QString();
}

class InstalledTreeTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs against the
    // machine's own icons by mistake.
    void SetUp() override { ASSERT_FALSE(HicolorDir().isEmpty()) << "PLIX_STAGED_DATA_DIR is not set"; }

    QString TypeOf(const std::string& name, const Bytes& bytes) const
    {
        // The file must really exist on disk: in its default mode mimeTypeForFile weighs the name
        // and the content together, and these tests depend on both.
        return m_db.mimeTypeForFile(QString::fromStdString(m_dir.Write(name, bytes))).name();
    }

    testing::TempDir m_dir;
    QMimeDatabase m_db;
};

TEST_F(InstalledTreeTest, FilesAreTypedAsOurs)
{
    struct Case {
        const char* fault;
        const char* fileName;
        Bytes bytes;
        QString expected;
    };
    // The names without an extension leave only the content to go by. The names with one also
    // exercise the globs, in competition with the other types in the database. Each first column
    // names the defect that a failing row points to.
    const Case cases[] = {
        {"movie extension not claimed", "run.pxr", Movie("Plix"), kMovieType},
        {"movie glob case-sensitive", "RUN.PXR", Movie("Plix"), kMovieType},
        {"movie signature not recognised without extension", "run", Movie("Plix"), kMovieType},
        {"pattern loses *.pat to another program's type", "walk.pat", Pattern("RZK?"), kPatternType},
        {"pattern signature not recognised without extension", "walk", Pattern("RZK?"), kPatternType},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        EXPECT_EQ(TypeOf(c.fileName, c.bytes), c.expected);
    }
}

TEST_F(InstalledTreeTest, OtherFilesAreNotTypedAsOurs)
{
    struct Case {
        const char* fault;
        const char* fileName;
        Bytes bytes;
        QString notExpected;
    };
    // Each row is a near miss: the signature one byte late, in the wrong case, with 'A' where '?'
    // must stand literally, or missing from a file whose extension matches.
    const Case cases[] = {
        {"movie signature matched past offset 0", "shifted", Movie("xPlix"), kMovieType},
        {"movie signature matched without case", "lower", Movie("plix"), kMovieType},
        {"pattern signature's '?' taken as a wildcard", "near", Pattern("RZKA"), kPatternType},
        {"another program's .pat file taken for a pattern", "tiles.pat", ForeignPattern(), kPatternType},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        const QString type = TypeOf(c.fileName, c.bytes);
        EXPECT_NE(type, c.notExpected);
        // A type derived from ours would pass the inequality above, yet programs that handle our
        // type would accept the file as well.
        EXPECT_FALSE(m_db.mimeTypeForName(type).inherits(c.notExpected)) << type.toStdString();
    }
}

TEST_F(InstalledTreeTest, TypesHaveAnInstalledIconAndADescription)
{
    for (const QString& name : {kMovieType, kPatternType}) {
        SCOPED_TRACE(name.toStdString());
        const QMimeType type = m_db.mimeTypeForName(name);
        // The checks below mean nothing for a type the database does not know, so the test stops
        // here.
        ASSERT_TRUE(type.isValid());
        EXPECT_FALSE(type.comment().isEmpty());
        // Qt falls back to the type name when a type has no description, so a non-empty comment
        // alone proves nothing.
        EXPECT_NE(type.comment(), name) << "no description for file managers to show";
        // Without an explicit icon entry Qt derives an icon name from the type name, which would
        // differ from the application id.
        EXPECT_EQ(type.iconName(), kAppId) << "file managers would look for an icon nobody installs";
    }
}

TEST_F(InstalledTreeTest, AppIconIsRenderedAtEveryInstalledSize)
{
    const QDir hicolor(HicolorDir());
    QSet<int> sizes;
    for (const QString& sizeDir : hicolor.entryList({QStringLiteral("*x*")}, QDir::Dirs)) {
        const QString path =
            hicolor.filePath(sizeDir + QStringLiteral("/apps/") + kAppId + QStringLiteral(".png"));
        // A size directory may hold only other icons. A size we need is still caught, because it
        // is then absent from `sizes` in the last loop.
        if (!QFileInfo::exists(path)) {
            continue;
        }
        SCOPED_TRACE(path.toStdString());
        // Takes the text before the first 'x', so "48x48" gives 48.
        const int edge = sizeDir.section(QLatin1Char('x'), 0, 0).toInt();
        const QImage icon(path);
        ASSERT_FALSE(icon.isNull()) << "not a readable PNG";
        EXPECT_EQ(icon.size(), QSize(edge, edge)) << "an icon theme scales icons by their directory";
        // A blank image has a single colour, and a plain shape on a plain ground has two, so a
        // drawn picture must show at least three.
        QSet<QRgb> colours;
        for (int y = 0; y < icon.height(); ++y) {
            for (int x = 0; x < icon.width(); ++x) {
                colours.insert(icon.pixel(x, y));
            }
        }
        EXPECT_GT(colours.size(), 2) << "the picture was not drawn";
        sizes.insert(edge);
    }
    // Panels and menus ask for the small sizes, software centres for 64 and 128.
    for (int edge : {16, 32, 48, 64, 128}) {
        // EXPECT rather than ASSERT, so that one run reports every missing size.
        EXPECT_TRUE(sizes.contains(edge)) << "no " << edge << " px icon";
    }
}

}  // namespace
}  // namespace plix
