// The threshold scale: both copies, their drags, clicks and keys, and the
// one write of the step reached.
#include "adjust/ThresholdPart.h"

#include <QThread>
#include <QTimer>
#include <algorithm>

#include "adjust/SettingsWrite.h"
#include "adjust/ThresholdScale.h"
#include "app/FormPort.h"
#include "monitor/Levels.h"
#include "platform/Controls.h"
#include "platform/Gauge.h"

namespace {

// Both timers use this delay, and every action restarts it. A run of drags, clicks or keys less
// than 400 ms apart therefore ends in a single write, 400 ms after the last one.
constexpr int kWriteDelayMs = 400;

// Stop, start, and count the delay from now.
void Restart(QTimer* timer)
{
    timer->stop();
    timer->start(kWriteDelayMs);
}

// The point of a slider's arrow in the coordinates of a click area.
int ArrowY(const QWidget* slider, const QWidget* clickArea)
{
    // Both widgets are mapped through their top-level window, so the slider and the click area
    // need not share a parent. For example, a slider at window y 100 with height 20 has its arrow
    // at 110. With the click area at window y 50, the result is 60.
    const QWidget* window = slider->window();
    return clickArea->mapFrom(window, slider->mapTo(window, QPoint(0, slider->height() / 2))).y();
}

bool IsScaleKey(int key)
{
    return key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown;
}

} // namespace

ThresholdScalePart::ThresholdScalePart(FormPort& form, ThresholdCopy normal, ThresholdCopy wizard,
                                       ThresholdTimers timers, QObject* parent)
    : QObject(parent), form_(form), normal_(normal), wizard_(wizard), timers_(timers)
{
    // The timers repeat, so each timeout handler stops its own timer first; this is what makes
    // each write happen once.
    timers_.Timer_EditTres->setSingleShot(false);
    timers_.Timer_TresbyClick->setSingleShot(false);
    connect(timers_.Timer_EditTres, &QTimer::timeout, this, [this] { Timer_EditTresTimer(); });
    connect(timers_.Timer_TresbyClick, &QTimer::timeout, this, [this] { Timer_TresbyClickTimer(); });

    // The slider and its scale marks move the slider.
    auto handles = [](const ThresholdCopy& copy) {
        // Index 0 holds the slider. The remaining five entries start out null and are then filled
        // with the marks.
        std::array<TImage*, 6> all{copy.slider};
        std::copy(copy.marks.begin(), copy.marks.end(), all.begin() + 1);
        return all;
    };
    for (TImage* image : handles(normal_)) {
        connect(image, &TImage::mouseDown, this, [this](QPoint p) { imSliderMouseDown(p.y()); });
        connect(image, &TImage::mouseMove, this, [this](QPoint p) { imSliderMouseMove(p.y()); });
        connect(image, &TImage::mouseUp, this, [this](QPoint) { imSliderMouseUp(); });
    }
    for (TImage* image : handles(wizard_)) {
        connect(image, &TImage::mouseDown, this, [this](QPoint p) { imStepSliderMouseDown(p.y()); });
        connect(image, &TImage::mouseMove, this, [this](QPoint p) { imStepSliderMouseMove(p.y()); });
        connect(image, &TImage::mouseUp, this, [this](QPoint) { imStepSliderMouseUp(); });
    }
    // The click areas take the focus (a click or Tab) and with it the scale's keys.
    normal_.clickArea->setFocusPolicy(Qt::StrongFocus);
    wizard_.clickArea->setFocusPolicy(Qt::StrongFocus);
    // The press stores the y that the following clicked signal uses. Clicked() depends on that
    // press having come first.
    connect(normal_.clickArea, &TPaintBox::mouseDown, this, [this](QPoint p) { PaintBox1MouseDown(p.y()); });
    connect(normal_.clickArea, &TPaintBox::clicked, this, [this](QPoint) { PaintBox1Click(); });
    connect(wizard_.clickArea, &TPaintBox::mouseDown, this, [this](QPoint p) { StepPaintBox1MouseDown(p.y()); });
    connect(wizard_.clickArea, &TPaintBox::clicked, this, [this](QPoint) { StepPaintBox1Click(); });
}

// ---- dragging ----

void ThresholdScalePart::imSliderMouseDown(int y)
{
    dragActive_ = true;
    dragStartY_ = y;
}

void ThresholdScalePart::imSliderMouseMove(int y)
{
    if (!dragActive_)
        return;
    TImage* s = normal_.slider;
    s->move(s->x(), DraggedSliderTop(s->y(), s->height(), normal_.gauge->y(), normal_.gauge->height(), y, dragStartY_));
}

void ThresholdScalePart::imSliderMouseUp()
{
    dragActive_ = false;
    Released(normal_, false);
}

void ThresholdScalePart::imStepSliderMouseDown(int y)
{
    stepDragActive_ = true;
    stepDragStartY_ = y;
}

void ThresholdScalePart::imStepSliderMouseMove(int y)
{
    if (!stepDragActive_)
        return;
    TImage* s = wizard_.slider;
    s->move(s->x(),
            DraggedSliderTop(s->y(), s->height(), wizard_.gauge->y(), wizard_.gauge->height(), y, stepDragStartY_));
}

void ThresholdScalePart::imStepSliderMouseUp()
{
    stepDragActive_ = false;
    Released(wizard_, true);
}

void ThresholdScalePart::Released(const ThresholdCopy& copy, bool wizard)
{
    TImage* s = copy.slider;
    // A slider dragged past an end is pulled back into its gauge. Take a gauge with top 40 and
    // height 350, and a slider of height 20 let go at 380. Its bottom, 400, is past 390, so it
    // moves to 370, which stands for step (370 − 40) ÷ 22 = 15. dragFromWizard_ tells the timer
    // which copy to read.
    s->move(s->x(), ReleasedSliderTop(s->y(), s->height(), copy.gauge->y(), copy.gauge->height()));
    dragFromWizard_ = wizard;
    Restart(timers_.Timer_EditTres);
}

// ---- clicking ----

void ThresholdScalePart::PaintBox1MouseDown(int y) { clickY_ = y; }
void ThresholdScalePart::PaintBox1Click() { Clicked(normal_, clickY_); }
void ThresholdScalePart::StepPaintBox1MouseDown(int y) { stepClickY_ = y; }
void ThresholdScalePart::StepPaintBox1Click() { Clicked(wizard_, stepClickY_); }

void ThresholdScalePart::Clicked(const ThresholdCopy& copy, int clickY)
{
    // The step counts from the shown record, not from pendingStep_. A second click before the
    // write therefore sends the same neighbouring step again. At an end nothing is returned, so no
    // timer starts.
    const auto step = ClickedStep(form_.ShownRecord().thresholdStep, ArrowY(copy.slider, copy.clickArea), clickY);
    if (!step)
        return;
    pendingStep_ = *step;
    Restart(timers_.Timer_TresbyClick);
}

// ---- keys ----

bool ThresholdScalePart::ThresholdKey(QWidget* focus, int key)
{
    // False leaves the key to other handlers.
    if ((focus != normal_.clickArea && focus != wizard_.clickArea) || !IsScaleKey(key))
        return false;
    // While a key write is pending, the count continues from it. With the record at 5, Up gives 4
    // and a second Up gives 3.
    const int base = keyStepPending_ ? pendingStep_ : form_.ShownRecord().thresholdStep;
    int step = base;
    switch (key) {
    case Qt::Key_Up: step = base - 1; break;   // towards 100 %, the most sensitive end
    case Qt::Key_Down: step = base + 1; break;
    case Qt::Key_PageUp: step = 0; break;
    case Qt::Key_PageDown: step = ThresholdStepCount - 1; break;
    default: break;
    }
    step = std::clamp(step, 0, ThresholdStepCount - 1);
    // A key that changes nothing still restarts the timer when a write is pending.
    if (step == base && !keyStepPending_)
        return true;   // at an end already: nothing to write
    pendingStep_ = step;
    keyStepPending_ = true;
    // The sliders move at once rather than after the write. A click after keys overwrites
    // pendingStep_, so the last action wins.
    PlaceSliders(step);
    Restart(timers_.Timer_TresbyClick);
    return true;
}

// ---- writing ----

void ThresholdScalePart::Timer_EditTresTimer()
{
    timers_.Timer_EditTres->stop();
    const ThresholdCopy& copy = dragFromWizard_ ? wizard_ : normal_;
    WriteThresholdStep(StepFromSliderTop(copy.gauge->y(), copy.slider->y()));
}

void ThresholdScalePart::Timer_TresbyClickTimer()
{
    timers_.Timer_TresbyClick->stop();
    // This is cleared before the write, so the next key counts from the record again.
    keyStepPending_ = false;
    WriteThresholdStep(pendingStep_);
}

void ThresholdScalePart::WriteThresholdStep(int step)
{
    // When RunWrite returns false, the sliders keep their places and sliderSynced_ is left as it
    // was.
    if (!form_.RunWrite([&] { return WriteThreshold(form_.ShownRecord(), step); }))
        return;
    // The next good poll puts both sliders on the confirmed step.
    sliderSynced_ = false;
    // This blocks the window thread, including its input and timers, for 100 ms.
    QThread::msleep(100);
}

// ---- following the sensor ----

void ThresholdScalePart::FollowSensorStep(int step)
{
    // Once synced, later polls leave the sliders alone, so a slider the user has placed is not
    // pulled back.
    if (sliderSynced_)
        return;
    PlaceSliders(step);
    sliderSynced_ = true;
}

void ThresholdScalePart::PlaceSliders(int step)
{
    // Both copies are placed from the same step, each within its own gauge.
    for (const ThresholdCopy* copy : {&normal_, &wizard_}) {
        TImage* s = copy->slider;
        s->move(s->x(), SliderTopForStep(step, copy->gauge->y(), copy->gauge->height(), s->height()));
    }
}
