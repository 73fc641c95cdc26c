#include "app/tests/MovieWindowTestFixture.h"

#include "pattern/PatternArea.h"
#include "pattern/PatternLabel.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

namespace plix::testing {

void MovieWindowTest::SetUp()
{
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
}

std::string MovieWindowTest::OpenFile(const Bytes& bytes, const std::string& name)
{
    const std::string path = dir.Write(name, bytes);
    ClickOpenPicking(path);
    return path;
}

void MovieWindowTest::ClickOpenPicking(const std::string& path)
{
    picker.WillPick(path);
    ClickOpen();
}

void MovieWindowTest::ClickOpen()
{
    QTest::mouseClick(Controls().cmdOpen, Qt::LeftButton);
}

void MovieWindowTest::ClickInsert()
{
    QTest::mouseClick(Controls().cmdInsert, Qt::LeftButton);
}

void MovieWindowTest::Retype(QLineEdit& box, const std::string& keys)
{
    box.setFocus();
    QTest::keyClick(&box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&box, Qt::Key_Backspace);
    QTest::keyClicks(&box, QString::fromStdString(keys));
}

void MovieWindowTest::EnterRange(const std::string& start, const std::string& duration)
{
    Retype(*Controls().txtStart, start);
    Retype(*Controls().txtDuration, duration);
}

void MovieWindowTest::SelectBytes(const ByteSelection& selection)
{
    QCheckBox* const boxes[] = {Controls().chkByte1, Controls().chkByte2, Controls().chkByte3};
    for (std::size_t b = 0; b < 3; ++b)
        if (boxes[b]->isChecked() != selection[b]) QTest::mouseClick(boxes[b], Qt::LeftButton);
}

bool MovieWindowTest::Shows2PlayerLayout() const
{
    for (int k = 9; k <= 12; ++k) {
        const bool shown = window.Pattern().Label(k).isVisibleTo(&window);
        EXPECT_EQ(shown, window.Pattern().Label(9).isVisibleTo(&window)) << "buttons X..M disagree at " << k;
    }
    return window.Pattern().Label(9).isVisibleTo(&window);
}

QColor MovieWindowTest::BoxBackground(const QLineEdit& box)
{
    return box.palette().color(box.isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Base);
}

QColor MovieWindowTest::WindowBackground(const QLineEdit& box)
{
    return QApplication::palette(&box).color(QPalette::Active, QPalette::Base);
}

QColor MovieWindowTest::InactiveCaptionGrey(const QLineEdit& box)
{
    return QApplication::palette(&box).color(QPalette::Active, QPalette::Midlight);
}

void MovieWindowTest::ExpectNoMovieState(bool afterClose)
{
    const MainControls& c = Controls();
    EXPECT_EQ(c.cmdOpen->text(), QStringLiteral("&Open"));
    EXPECT_FALSE(window.Movie().IsMovieOpen());
    EXPECT_FALSE(IsChannel1Open());
    EXPECT_FALSE(c.cmdInsert->isEnabled());
    for (QLineEdit* box : {c.txtFile, c.txtStart, c.txtDuration, c.txtEnd}) {
        SCOPED_TRACE(box->objectName().toStdString());
        EXPECT_TRUE(box->text().isEmpty());
        EXPECT_FALSE(box->isEnabled());
    }
    for (QLineEdit* box : {c.txtStart, c.txtDuration}) {
        SCOPED_TRACE(box->objectName().toStdString());
        EXPECT_EQ(BoxBackground(*box), InactiveCaptionGrey(*box));
    }
    for (QCheckBox* box : {c.chkByte1, c.chkByte2, c.chkByte3}) {
        SCOPED_TRACE(box->objectName().toStdString());
        EXPECT_FALSE(box->isEnabled());
        EXPECT_FALSE(box->isChecked());
    }
    EXPECT_FALSE(c.mnuControl->menuAction()->isEnabled());
    EXPECT_FALSE(c.mnu2Player->isEnabled());
    EXPECT_FALSE(c.mnu3Player->isEnabled());
    EXPECT_TRUE(c.chk3Player->isEnabled());
    EXPECT_EQ(c.chk3Player->isChecked(), window.Editor().Is3Player());
    EXPECT_EQ(c.lblFrame[3]->text(), afterClose ? QString() : QStringLiteral("Movie Length:"));
}

void MovieWindowTest::ExpectMovieOpenState(const std::string& path, const std::string& label,
                                           bool threePlayer)
{
    const MainControls& c = Controls();
    EXPECT_EQ(c.cmdOpen->text(), QStringLiteral("Cl&ose"));
    EXPECT_TRUE(window.Movie().IsMovieOpen());
    EXPECT_TRUE(IsChannel1Open());
    EXPECT_EQ(c.txtFile->text().toStdString(), path);
    EXPECT_EQ(c.lblFrame[3]->text().toStdString(), label);
    EXPECT_TRUE(c.cmdInsert->isEnabled());
    for (QLineEdit* box : {c.txtFile, c.txtStart, c.txtDuration, c.txtEnd}) {
        SCOPED_TRACE(box->objectName().toStdString());
        EXPECT_TRUE(box->isEnabled());
    }
    EXPECT_TRUE(c.txtFile->isReadOnly());
    EXPECT_TRUE(c.txtEnd->isReadOnly());
    for (QLineEdit* box : {c.txtStart, c.txtDuration}) {
        SCOPED_TRACE(box->objectName().toStdString());
        EXPECT_EQ(BoxBackground(*box), WindowBackground(*box));
        EXPECT_NE(BoxBackground(*box), InactiveCaptionGrey(*box));
    }
    for (QCheckBox* box : {c.chkByte1, c.chkByte2, c.chkByte3}) {
        SCOPED_TRACE(box->objectName().toStdString());
        EXPECT_TRUE(box->isEnabled());
        EXPECT_TRUE(box->isChecked());
    }
    EXPECT_TRUE(c.mnuControl->menuAction()->isEnabled());
    EXPECT_TRUE(c.mnu2Player->isEnabled());
    EXPECT_TRUE(c.mnu3Player->isEnabled());
    EXPECT_EQ(c.mnu3Player->isChecked(), threePlayer);
    EXPECT_EQ(c.mnu2Player->isChecked(), !threePlayer);
    EXPECT_FALSE(c.chk3Player->isEnabled());
    EXPECT_EQ(c.chk3Player->isChecked(), threePlayer);
    EXPECT_EQ(window.Editor().Is3Player(), threePlayer);
    EXPECT_EQ(Shows2PlayerLayout(), !threePlayer);
}

}  // namespace plix::testing
