// SPDX-License-Identifier: MIT
// The window keeps its own font whatever the desktop's: its controls are
// fixed at their pixel sizes, and every text they show must fit them. Runs
// the real window on Qt's offscreen platform, whose fonts come from
// fontconfig as on a desktop.
#include "ui/tform1.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFontInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <QTest>

#include <iostream>
#include <map>
#include <memory>

namespace {

struct DesktopFont {
    const char *family;
    int pointSize;
};

void PrintTo(const DesktopFont &font, std::ostream *os) { *os << font.family << ' ' << font.pointSize; }

// The room a line edit leaves its text: inside the frame, less the margins
// QLineEdit keeps (2 pixels either side, 1 above and below).
QRect textRoom(const QLineEdit *edit)
{
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.rect = edit->contentsRect();
    option.lineWidth = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit);
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    const QMargins margins = edit->textMargins();
    return edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit).marginsRemoved(margins)
        .adjusted(2, 1, -2, -1);
}

// The room beside a check box's indicator.
QRect textRoom(const QCheckBox *box)
{
    QStyleOptionButton option;
    option.initFrom(box);
    option.text = box->text();
    return box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box);
}

// The room inside a push button's bevel.
QRect textRoom(const QPushButton *button)
{
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    return button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
}

class Form1FontTest : public testing::TestWithParam<DesktopFont> {
protected:
    void SetUp() override
    {
        desktopFont = QApplication::font();
        // The desktop's font, as a platform theme sets it before any window.
        QApplication::setFont(QFont(QString::fromLatin1(GetParam().family), GetParam().pointSize));
        form = std::make_unique<TForm1>();
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }

    void TearDown() override
    {
        form.reset();
        QApplication::setFont(desktopFont);
    }

    template <typename T> T *control(const char *name)
    {
        T *found = form->findChild<T *>(QString::fromLatin1(name));
        if (!found)
            ADD_FAILURE() << "no " << name;
        return found;
    }

    template <typename T> void expectFits(const T *widget, const QString &text)
    {
        const QFontMetrics metrics = widget->fontMetrics();
        const QRect room = textRoom(widget);
        const QSize needed(metrics.horizontalAdvance(text), metrics.height());
        EXPECT_LE(needed.width(), room.width())
            << widget->objectName().toStdString() << ": \"" << text.toStdString() << "\" is cut off";
        EXPECT_LE(needed.height(), room.height())
            << widget->objectName().toStdString() << ": \"" << text.toStdString() << "\" is clipped";
        std::cout << widget->objectName().toStdString() << " \"" << text.toStdString() << "\": needs "
                  << needed.width() << "x" << needed.height() << ", has " << room.width() << "x" << room.height()
                  << '\n';
    }

    QFont desktopFont;
    std::unique_ptr<TForm1> form;
};

TEST_P(Form1FontTest, EveryTextFitsItsControl)
{
    const QFontInfo desktop(QApplication::font());
    const QFontInfo window(form->font());
    std::cout << "desktop font " << desktop.family().toStdString() << ' ' << desktop.pointSize() << " pt; window font "
              << window.family().toStdString() << ' ' << window.pointSize() << " pt\n";

    auto *edit1 = control<QLineEdit>("Edit1");
    auto *button1 = control<QPushButton>("Button1");
    auto *checkBox1 = control<QCheckBox>("CheckBox1");
    auto *edit2 = control<QLineEdit>("Edit2");
    ASSERT_TRUE(edit1 && button1 && checkBox1 && edit2);

    expectFits(edit1, edit1->text());
    expectFits(edit1, QStringLiteral("00:1E:EC:0C:D3:13")); // the widest address of its shape
    expectFits(checkBox1, checkBox1->text());
    expectFits(edit2, QStringLiteral("86400000")); // the longest period taken
    for (const char *text : {"Send", "Start", "Stop"})
        expectFits(button1, QString::fromLatin1(text));

    // What it looks like, for a person to judge: in the test's build folder.
    const QString shot = QDir::current().absoluteFilePath(
        QStringLiteral("form1-under-%1-%2pt-scale%3.png").arg(QString::fromLatin1(GetParam().family).remove(u' '))
            .arg(GetParam().pointSize).arg(form->devicePixelRatio()));
    EXPECT_TRUE(form->grab().save(shot));
    std::cout << "screenshot: " << shot.toStdString() << '\n';
}

// The window's font is its own, and only its own: the controls share it, and
// what opens after the window (a notice, an error box) has the desktop's.
TEST_P(Form1FontTest, KeepsItsFontToItself)
{
    const QFont desktop(QString::fromLatin1(GetParam().family), GetParam().pointSize);
    EXPECT_EQ(form->font().family(), QStringLiteral("MS Sans Serif"));
    EXPECT_EQ(form->font().pointSize(), 8);
    for (const QWidget *child : form->findChildren<QWidget *>())
        EXPECT_EQ(child->font(), form->font()) << child->objectName().toStdString();

    EXPECT_EQ(QApplication::font(), desktop);
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Form1"), QStringLiteral("p"), QMessageBox::Ok, form.get());
    EXPECT_EQ(QFontInfo(box.font()).family(), QFontInfo(desktop).family());
    EXPECT_EQ(box.font().pointSize(), GetParam().pointSize);
}

// The window at the scale factor of the run (QT_SCALE_FACTOR) on a screen of
// 1280x800 pixels: Qt scales the window and its coordinates alike, so at a
// factor of 2 the screen is 640x400 and the window, at its place, would
// stick out. It lies wholly on the screen, moved only as far as that needs.
TEST(Form1Place, LiesOnTheScreenAtEveryScaleFactor)
{
    TForm1 form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    const qreal factor = form.devicePixelRatio();
    const QRect area = form.screen()->availableGeometry();
    const QRect outer = form.frameGeometry();
    std::cout << "scale factor " << factor << ": work area " << area.width() << "x" << area.height()
              << ", window " << outer.width() << "x" << outer.height() << " at " << outer.x() << "," << outer.y()
              << '\n';
    EXPECT_TRUE(area.contains(outer));
    EXPECT_EQ(outer.size(), TForm1::kOuterSize);
    const std::map<qreal, QPoint> expected{{1.0, {470, 289}}, {1.5, {470, 289}}, {2.0, {640 - 374, 400 - 119}}};
    ASSERT_TRUE(expected.count(factor)) << "no place known for the scale factor " << factor;
    EXPECT_EQ(outer.topLeft(), expected.at(factor));
}

// GNOME's default font (fonts-cantarell), and a wider face at its size.
INSTANTIATE_TEST_SUITE_P(DesktopFonts, Form1FontTest,
                         testing::Values(DesktopFont{"Cantarell", 11}, DesktopFont{"DejaVu Sans", 11}),
                         [](const testing::TestParamInfo<DesktopFont> &info) {
                             return QString::fromLatin1(info.param.family).remove(u' ').toStdString() +
                                 std::to_string(info.param.pointSize);
                         });

} // namespace
