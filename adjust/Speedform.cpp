/*
 * Builds and runs the modal dialog that picks one of three crossing-speed ranges, numbered 0 to 2.
 * The constructor lays out the prompt, the three radio buttons and "OK", and wires each control to
 * a handler. Each button's handler records its range in chosen_. RunSpeedDialog fixes the order of
 * use: texts first, then InitialSpeed, then PreselectSpeed, and only then the modal run.
 * PreselectSpeed reads InitialSpeed, so setting it afterwards would have no effect.
 */
#include "adjust/Speedform.h"

#include "adjust/DialogParts.h"
#include "monitor/Levels.h"
#include "ui/Texts.h"

using namespace adjust_detail;

TfrmNewSpeed::TfrmNewSpeed(QWidget* parent) : QDialog(parent)
{
    sPanel1 = PrepareDialog(this, "frmNewSpeed", 280, 222);
    setWindowTitle(QString::fromUtf8("Скорость преодоления"));
    lbNewAddr = Add<TsLabel>(sPanel1, "lbNewAddr", 20, 18, 240, 18, QString::fromUtf8("Выберите скорость преодоления"));
    rb1 = Add<TsRadioButton>(sPanel1, "rb1", 80, 0, 180, 22, QString::fromUtf8("0.1 - 10 м/с"));
    rb2 = Add<TsRadioButton>(sPanel1, "rb2", 80, 0, 180, 22, QString::fromUtf8("0.1 - 4 м/с"));
    rb3 = Add<TsRadioButton>(sPanel1, "rb3", 80, 0, 180, 22, QString::fromUtf8("0.1 - 1 м/с"));
    rb1->setChecked(true);
    btOK = AddOkButton(sPanel1, 100, 170, 81, 33);

    // The three buttons share the space between the prompt and "OK" evenly.
    const int gap = (btOK->y() - lbNewAddr->y() - lbNewAddr->height() - 3 * rb1->height()) / 4;
    rb1->move(rb1->x(), lbNewAddr->y() + lbNewAddr->height() + gap);
    rb2->move(rb2->x(), rb1->y() + rb1->height() + gap);
    rb3->move(rb3->x(), rb2->y() + rb2->height() + gap);

    connect(rb1, &QAbstractButton::clicked, this, [this] { rb1Click(); });
    connect(rb2, &QAbstractButton::clicked, this, [this] { rb2Click(); });
    connect(rb3, &QAbstractButton::clicked, this, [this] { rb3Click(); });
    connect(btOK, &QAbstractButton::clicked, this, [this] { btOKClick(); });
}

void TfrmNewSpeed::SetTexts(const QString& caption, const QString& prompt, const QString& unit)
{
    setWindowTitle(caption);
    SetCaption(lbNewAddr, prompt);
    // An empty unit keeps the captions the constructor gave the three buttons.
    if (unit.isEmpty())
        return;
    rb1->setText("0.1 - 10 " + unit);
    rb2->setText("0.1 - 4 " + unit);
    rb3->setText("0.1 - 1 " + unit);
}

void TfrmNewSpeed::PreselectSpeed()
{
    switch (InitialSpeed) {
    // setChecked does not emit clicked, so the rb*Click handlers never run here. chosen_ has to be
    // set beside each button, or Chosen() would report range 0.
    case 1: rb2->setChecked(true); chosen_ = 1; break;
    case 2: rb3->setChecked(true); chosen_ = 2; break;
    default: rb1->setChecked(true); chosen_ = 0; break;
    }
    CentrePrompt(this, lbNewAddr);
}

void TfrmNewSpeed::rb1Click() { chosen_ = 0; }
void TfrmNewSpeed::rb2Click() { chosen_ = 1; }
void TfrmNewSpeed::rb3Click() { chosen_ = 2; }
void TfrmNewSpeed::btOKClick() { accept(); }

std::optional<int> RunSpeedDialog(QWidget* parent, const QString& caption, const QString& unit, int initialSpeed)
{
    // The dialog lives on the stack for this one call, so each run starts from the constructor's
    // state.
    TfrmNewSpeed dialog(parent);
    dialog.SetTexts(caption, msgSelectSpeed, unit);
    dialog.InitialSpeed = initialSpeed;
    dialog.PreselectSpeed();
    return ChoiceOf(dialog);
}

