// The threshold scale of the normal view and its twin in the wizard's last
// step: dragging the slider, clicking above or below it, and the write of
// the new step 400 ms after the last action.
#include <QThread>

#include "adjust/SettingsWrite.h"
#include "adjust/ThresholdScale.h"
#include "app/Mainform.h"
#include "platform/BusyCursor.h"
#include "platform/Dialogs.h"
#include "ui/Texts.h"

namespace {

constexpr int kWriteDelayMs = 400;

// Stop, start, and count the delay from now.
void Restart(QTimer* timer)
{
    timer->stop();
    timer->start(kWriteDelayMs);
}

} // namespace

void TfrmMain::ConnectAdjustHandlers()
{
    Timer_EditTres->setSingleShot(false);
    Timer_TresbyClick->setSingleShot(false);
    connect(Timer_EditTres, &QTimer::timeout, this, [this] { Timer_EditTresTimer(); });
    connect(Timer_TresbyClick, &QTimer::timeout, this, [this] { Timer_TresbyClickTimer(); });
    connect(Timer_Letter, &QTimer::timeout, this, [this] { Timer_LetterTimer(); });

    // The slider and its scale marks move the slider.
    for (TImage* image : {imSlider, imScale1, imScale2, imScale3, imScale4, imScale5}) {
        connect(image, &TImage::mouseDown, this, [this](QPoint p) { imSliderMouseDown(p.y()); });
        connect(image, &TImage::mouseMove, this, [this](QPoint p) { imSliderMouseMove(p.y()); });
        connect(image, &TImage::mouseUp, this, [this](QPoint) { imSliderMouseUp(); });
    }
    for (TImage* image : {imStepSlider, imStepScale1, imStepScale2, imStepScale3, imStepScale4, imStepScale5}) {
        connect(image, &TImage::mouseDown, this, [this](QPoint p) { imStepSliderMouseDown(p.y()); });
        connect(image, &TImage::mouseMove, this, [this](QPoint p) { imStepSliderMouseMove(p.y()); });
        connect(image, &TImage::mouseUp, this, [this](QPoint) { imStepSliderMouseUp(); });
    }
    // The click areas take the focus (a click or Tab) and with it the scale's keys.
    PaintBox1->setFocusPolicy(Qt::StrongFocus);
    StepPaintBox1->setFocusPolicy(Qt::StrongFocus);
    connect(PaintBox1, &TPaintBox::mouseDown, this, [this](QPoint p) { PaintBox1MouseDown(p.y()); });
    connect(PaintBox1, &TPaintBox::clicked, this, [this](QPoint) { PaintBox1Click(); });
    connect(StepPaintBox1, &TPaintBox::mouseDown, this, [this](QPoint p) { StepPaintBox1MouseDown(p.y()); });
    connect(StepPaintBox1, &TPaintBox::clicked, this, [this](QPoint) { StepPaintBox1Click(); });

    connect(btSpeed, &QAbstractButton::clicked, this, [this] { btSpeedClick(); });
    connect(btLitera, &QAbstractButton::clicked, this, [this] { btLiteraClick(); });
    connect(btChangeAddr, &QAbstractButton::clicked, this, [this] { btChangeAddrClick(); });
}

// ---- dragging ----

void TfrmMain::imSliderMouseDown(int y)
{
    DragActive = true;
    DragStartY = y;
}

void TfrmMain::imSliderMouseMove(int y)
{
    if (!DragActive)
        return;
    imSlider->move(imSlider->x(), DraggedSliderTop(imSlider->y(), imSlider->height(), cZone1->y(), cZone1->height(),
                                                   y, DragStartY));
}

void TfrmMain::imSliderMouseUp()
{
    DragActive = false;
    imSlider->move(imSlider->x(), ReleasedSliderTop(imSlider->y(), imSlider->height(), cZone1->y(), cZone1->height()));
    DragFromWizard = false;
    Restart(Timer_EditTres);
}

void TfrmMain::imStepSliderMouseDown(int y)
{
    StepDragActive = true;
    StepDragStartY = y;
}

void TfrmMain::imStepSliderMouseMove(int y)
{
    if (!StepDragActive)
        return;
    imStepSlider->move(imStepSlider->x(), DraggedSliderTop(imStepSlider->y(), imStepSlider->height(), cStepZone1->y(),
                                                           cStepZone1->height(), y, StepDragStartY));
}

void TfrmMain::imStepSliderMouseUp()
{
    StepDragActive = false;
    imStepSlider->move(imStepSlider->x(), ReleasedSliderTop(imStepSlider->y(), imStepSlider->height(),
                                                            cStepZone1->y(), cStepZone1->height()));
    DragFromWizard = true;
    Restart(Timer_EditTres);
}

// ---- clicking ----

void TfrmMain::PaintBox1MouseDown(int y) { ClickY = y; }

namespace {

// The point of a slider's arrow in the coordinates of a click area.
int ArrowY(const QWidget* window, const QWidget* slider, const QWidget* clickArea)
{
    return clickArea->mapFrom(window, slider->mapTo(window, QPoint(0, slider->height() / 2))).y();
}

} // namespace

void TfrmMain::PaintBox1Click()
{
    const auto step = ClickedStep(sensorRecord->thresholdStep, ArrowY(this, imSlider, PaintBox1), ClickY);
    if (!step)
        return;
    PendingStep = *step;
    Restart(Timer_TresbyClick);
}

void TfrmMain::StepPaintBox1MouseDown(int y) { StepClickY = y; }

void TfrmMain::StepPaintBox1Click()
{
    const auto step =
        ClickedStep(sensorRecord->thresholdStep, ArrowY(this, imStepSlider, StepPaintBox1), StepClickY);
    if (!step)
        return;
    PendingStep = *step;
    Restart(Timer_TresbyClick);
}

// ---- writing ----

void TfrmMain::Timer_EditTresTimer()
{
    Timer_EditTres->stop();
    const int step = DragFromWizard ? StepFromSliderTop(cStepZone1->y(), imStepSlider->y())
                                    : StepFromSliderTop(cZone1->y(), imSlider->y());
    WriteThresholdStep(step);
}

void TfrmMain::Timer_TresbyClickTimer()
{
    Timer_TresbyClick->stop();
    KeyStepPending = false;
    WriteThresholdStep(PendingStep);
}

void TfrmMain::WriteThresholdStep(int step)
{
    VELTDORSA1& r = *sensorRecord;
    BusyCursor busy;
    if (!ReportWrite(WriteThreshold(r, step)))
        return;
    // The next good poll puts both sliders on the confirmed step.
    SliderSynced = false;
    QThread::msleep(100);
}

void TfrmMain::LetStalePollPass()
{
    // A poll whose status was read before the write may still wait for its
    // hand-over; shown after the write it would put the sliders back on the
    // old step and mark them placed. Pause serves that hand-over and returns
    // with the worker between two polls, so every poll after Resume reads
    // the sensor after the write.
    // A worker that someone else paused has no poll under way, and stays paused.
    if (!pollWorker || !pollWorker->Started() || pollWorker->PauseRequested())
        return;
    pollWorker->Pause();
    pollWorker->Resume();
}

bool TfrmMain::ReportWrite(WriteOutcome outcome)
{
    switch (outcome) {
    case WriteOutcome::Confirmed: {
        // A poll whose status was read before the write may still wait for
        // its hand-over, and would put the old settings back into the record
        // (and a later write would send them to the sensor again): let it
        // pass, then keep what the sensor confirmed.
        VELTDORSA1& r = *sensorRecord;
        const int32_t mode = r.mode.load();
        const int32_t speed = r.speed;
        const uint8_t step = r.thresholdStep;
        const int32_t letter = r.letter;
        LetStalePollPass();
        r.mode = mode;
        r.speed = speed;
        r.thresholdStep = step;
        r.letter = letter;
        // A change taken after one that was not: the panel has its own news again.
        if (StatusBar1->PanelText(4) == msgWriteNotConfirmed)
            StatusBar1->SetPanelText(4, updateAvailable ? msgVersionNew : msgVersionCurrent);
        return true;
    }
    case WriteOutcome::NotConfirmed:
        // The figure keeps its value; the user learns why, without a box to close.
        StatusBar1->SetPanelText(4, msgWriteNotConfirmed);
        return false;
    case WriteOutcome::Failed: messageBoxes().ShowMessage(this, msgConnectionFailed); return false;
    case WriteOutcome::NoLetterByte: messageBoxes().ShowMessage(this, msgSettingsNotChangeable); return false;
    case WriteOutcome::Answered:
        // The echo was not to be looked at and nothing was stored: nothing to keep.
        return true;
    }
    return false;
}
