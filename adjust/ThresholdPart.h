// ThresholdScalePart: the threshold scale of the normal view and its twin in
// the wizard's last step, as one feature the main form owns. Dragging the
// slider, clicking above or below it, and the keys of a focused click area
// move it; the step reached is written 400 ms after the last action, once.
// The sliders follow the sensor's step at the first good poll after a
// sensor was chosen or a write was confirmed.
//
// Threads: window thread only.
#pragma once

#include <QObject>
#include <array>

class FormPort;
class QTimer;
class QWidget;
class TCGauge;
class TImage;
class TPaintBox;

// One copy of the scale: the gauge beside it, the slider, its five scale
// marks (drag handles as the slider) and the click area over the gauge.
struct ThresholdCopy {
    TCGauge* gauge = nullptr;
    TImage* slider = nullptr;
    std::array<TImage*, 5> marks{};
    TPaintBox* clickArea = nullptr;
};

// The two timers of the writes: after a drag (Timer_EditTres) and after a
// click or a key (Timer_TresbyClick). Made by the form with its controls.
struct ThresholdTimers {
    QTimer* Timer_EditTres = nullptr;
    QTimer* Timer_TresbyClick = nullptr;
};

class ThresholdScalePart : public QObject {
public:
    ThresholdScalePart(FormPort& form, ThresholdCopy normal, ThresholdCopy wizard, ThresholdTimers timers,
                       QObject* parent);

    // ---- dragging (imSlider and imScale1..5; imStepSlider and imStepScale1..5) ----
    void imSliderMouseDown(int y);
    void imSliderMouseMove(int y);
    void imSliderMouseUp();
    void imStepSliderMouseDown(int y);
    void imStepSliderMouseMove(int y);
    void imStepSliderMouseUp();
    // ---- clicking (PaintBox1, StepPaintBox1) ----
    void PaintBox1MouseDown(int y);
    void PaintBox1Click();
    void StepPaintBox1MouseDown(int y);
    void StepPaintBox1Click();
    // ---- writing ----
    void Timer_EditTresTimer();
    void Timer_TresbyClickTimer();
    // Writes the step; when confirmed the sliders follow the next poll and
    // the scale holds 100 ms.
    void WriteThresholdStep(int step);

    // Keys on a focused click area: Up and Down move both sliders one step,
    // Page Up and Page Down to the ends; the step reached is written once,
    // 400 ms after the last key. While such a write is pending, the next key
    // counts from the pending step rather than from the sensor's. False for
    // a key or a focus that is not the scale's.
    bool ThresholdKey(QWidget* focus, int key);

    // A good poll: places both sliders on the sensor's step unless they
    // already stand for it.
    void FollowSensorStep(int step);
    // The sliders are placed again at the next good poll (a new sensor shown,
    // a view entered).
    void ResyncSliders() { sliderSynced_ = false; }
    bool SliderSynced() const { return sliderSynced_; }
    // The last drag was of the wizard's slider (its write reads that one).
    bool DragFromWizard() const { return dragFromWizard_; }

private:
    void PlaceSliders(int step);
    void Clicked(const ThresholdCopy& copy, int clickY);
    void Released(const ThresholdCopy& copy, bool wizard);

    FormPort& form_;
    ThresholdCopy normal_;
    ThresholdCopy wizard_;
    ThresholdTimers timers_;
    bool dragActive_ = false;       // the normal-view slider is being dragged
    int dragStartY_ = 0;            // the press that started it, in the pressed control's coordinates
    bool stepDragActive_ = false;   // the same for the wizard's slider
    int stepDragStartY_ = 0;
    int clickY_ = 0;                // the last press in PaintBox1, in its own coordinates
    int stepClickY_ = 0;            // the same in StepPaintBox1
    bool dragFromWizard_ = false;   // the drag write reads the wizard's slider
    int pendingStep_ = 0;           // the step the click (or key) write sends
    bool keyStepPending_ = false;
    bool sliderSynced_ = false;
};
