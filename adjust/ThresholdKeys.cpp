// The threshold scale by keyboard: a focused click area (PaintBox1 or
// StepPaintBox1) takes Up, Down, Page Up and Page Down. Every key moves both
// sliders at once; the step reached is written once, 400 ms after the last
// key, by the click write's timer.
#include <QKeyEvent>
#include <algorithm>

#include "app/Mainform.h"
#include "monitor/Levels.h"

void TfrmMain::ThresholdKey(int key)
{
    const int base = KeyStepPending ? PendingStep : sensorRecord->thresholdStep;
    int step = base;
    switch (key) {
    case Qt::Key_Up: step = base - 1; break;      // towards 100 %, the most sensitive end
    case Qt::Key_Down: step = base + 1; break;
    case Qt::Key_PageUp: step = 0; break;
    case Qt::Key_PageDown: step = 15; break;
    default: return;
    }
    step = std::clamp(step, 0, 15);
    if (step == base && !KeyStepPending)
        return;   // at an end already: nothing to write
    PendingStep = step;
    KeyStepPending = true;
    imSlider->move(imSlider->x(), SliderTopForStep(step, cZone1->y(), cZone1->height(), imSlider->height()));
    imStepSlider->move(imStepSlider->x(),
                       SliderTopForStep(step, cStepZone1->y(), cStepZone1->height(), imStepSlider->height()));
    Timer_TresbyClick->stop();
    Timer_TresbyClick->start(400);
}
