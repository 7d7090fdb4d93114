// SPDX-License-Identifier: MIT
#include "ui/tform1.h"

#include "rules/form1mode.h"
#include "rules/formrules.h"
#include "ui/tapplication.h"
#include "ui/windowgone.h"
#include "ui_tform1.h"
#include "wake/sendmagicpacket.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>

#include <string>
#include <string_view>

// Handlers end with a catch for everything: an error leaves the handler's
// body and goes to the error box, as it would from the event loop, without
// ever unwinding through Qt. The mode stays as it was when the error came.

TForm1::TForm1(QWidget *parent)
    : QWidget(parent), ui(std::make_unique<Ui::TForm1>()), Timer1(new QTimer(this))
{
    // The window's own font, whatever the desktop's: its controls have fixed
    // sizes. A QLineEdit lays its text out in the application's font as it
    // is made, before it takes its window's; so, for fontconfig to look up
    // one font rather than two before the window shows, the application's
    // font is the window's while the controls are made, and the desktop's
    // again for all that comes after (the boxes among them).
    QFont windowFont(QStringLiteral("MS Sans Serif"));
    windowFont.setPointSize(8);
    setFont(windowFont);
    const QFont desktopFont = QApplication::font();
    QApplication::setFont(font());
    ui->setupUi(this);
    QApplication::setFont(desktopFont);

    // The window's place and outer size are kPosition and kOuterSize: the
    // outer size is the client area's until a window manager's frame is
    // known (fitFrame), and the window opens at its place as far as the
    // screen allows.
    resize(kOuterSize);
    move(placeOnScreen());

    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setTimerType(Qt::PreciseTimer);
    connect(Timer1, &QTimer::timeout, this, &TForm1::Timer1Timer);

    // The notice and the error box belong to this window.
    TApplication::instance()->setMainForm(this);
    // A window destroyed from outside is closed like any other.
    connect(new WindowGone(this), &WindowGone::gone, this, &QWidget::close);
}

TForm1::~TForm1() = default;

namespace {

void sendToAddressIn(const QLineEdit *edit)
{
    wake::SendMagicPacket(rules::addressBytes(edit->text().toStdU16String()));
}

// Form1's controls and Timer1, as the modes' rule reads and changes them
// (rules/form1mode.h).
struct ModeControls {
    Ui::TForm1 &ui;
    QTimer &timer;

    bool checked() const { return ui.CheckBox1->isChecked(); }
    bool running() const { return timer.isActive(); }
    std::u16string edit2Text() const { return ui.Edit2->text().toStdU16String(); }
    void sendNow() { sendToAddressIn(ui.Edit1); }
    void startTimer(int period) { timer.start(period); }
    void stopTimer() { timer.stop(); }
    void setEdit2Enabled(bool enabled) { ui.Edit2->setEnabled(enabled); }
    void setCaption(std::u16string_view text)
    {
        ui.Button1->setText(QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())));
    }
    void endQuietTime() { TApplication::instance()->endQuietTime(); }
};

} // namespace

void TForm1::Button1Click()
try {
    ModeControls controls{*ui, *Timer1};
    rules::form1Handle(rules::Form1Event::Button1Click, controls);
} catch (...) {
    TApplication::instance()->showError(std::current_exception());
}

void TForm1::CheckBox1Click()
{
    ModeControls controls{*ui, *Timer1};
    rules::form1Handle(rules::Form1Event::CheckBox1Click, controls);
}

void TForm1::Timer1Timer()
try {
    sendToAddressIn(ui->Edit1);
    TApplication::instance()->showNotice(QStringLiteral("p"));
} catch (...) {
    TApplication::instance()->showError(std::current_exception());
}

QPoint TForm1::placeOnScreen()
{
    // Qt scales the window with the screen (QT_SCALE_FACTOR, or the screen's
    // own ratio), and its coordinates with it: a screen of 1280x800 pixels
    // at a factor of 2 is 640x400 here, where the window at kPosition would
    // stick out. It moves in just enough to lie in the work area.
    const QScreen *screen = QGuiApplication::screenAt(kPosition);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return kPosition;
    const QRect area = screen->availableGeometry();
    return {rules::fitSpan(kPosition.x(), kOuterSize.width(), area.left(), area.right() + 1),
            rules::fitSpan(kPosition.y(), kOuterSize.height(), area.top(), area.bottom() + 1)};
}

void TForm1::closeEvent(QCloseEvent *event)
{
    Timer1->stop();
    TApplication::instance()->closeBox();
    QWidget::closeEvent(event);
}

bool TForm1::event(QEvent *event)
{
    const bool handled = QWidget::event(event);
    // A window manager frames the window only after it is shown; Qt learns of
    // the frame as the window moves into it.
    if (!m_frameFitted && (event->type() == QEvent::Show || event->type() == QEvent::Move))
        fitFrame();
    return handled;
}

void TForm1::fitFrame()
{
    // kOuterSize includes the frame. Without a window manager there is no
    // frame and the client area keeps that size.
    const QSize frame = frameGeometry().size() - geometry().size();
    if (frame.width() <= 0 && frame.height() <= 0)
        return;
    m_frameFitted = true;
    resize(kOuterSize - frame);
}
