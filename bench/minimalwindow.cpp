// SPDX-License-Identifier: MIT
// The reference for lanwake's start-up: the least a Qt Widgets program can do
// to show a window like lanwake's, with the same controls at the same places
// and the same texts, and nothing else: no designer form, no handlers, no
// application subclass.
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);

    QWidget window;
    window.setWindowTitle(QStringLiteral("Form1"));
    window.setGeometry(470, 289, 374, 119);

    auto *edit1 = new QLineEdit(QStringLiteral("00-1e-ec-0c-d3-13"), &window);
    edit1->setGeometry(8, 8, 201, 21);
    auto *button1 = new QPushButton(QStringLiteral("Send"), &window);
    button1->setGeometry(224, 8, 89, 65);
    auto *checkBox1 = new QCheckBox(QStringLiteral("CheckBox1"), &window);
    checkBox1->setGeometry(8, 48, 89, 25);
    auto *edit2 = new QLineEdit(QStringLiteral("3000"), &window);
    edit2->setGeometry(120, 48, 89, 21);
    edit2->setEnabled(false);

    window.show();
    return app.exec();
}
