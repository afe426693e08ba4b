// ThresholdScale: the arithmetic of the threshold scale, without widgets.
//
// The scale stands beside a vertical gauge. Step 0 (most sensitive) is at
// the top, step 15 at the bottom; the step places are 22 pixels apart, the
// slider of step 0 stands 13 below the gauge's top and that of step 15 flush
// with its bottom (SliderTopForStep, monitor/Levels.h). All places are in the
// coordinates of the panel that holds gauge and slider.
#pragma once

#include <optional>

constexpr int ThresholdStepPitch = 22;
constexpr int ThresholdStepCount = 16;

// The step a slider stands for: (slider top − gauge top) ÷ 22, truncated
// toward zero, kept within 0..15 (a released slider is always inside its
// gauge, so the limit only guards against gauges of other sizes).
inline int StepFromSliderTop(int gaugeTop, int sliderTop)
{
    const int step = (sliderTop - gaugeTop) / ThresholdStepPitch;
    return step < 0 ? 0 : (step > ThresholdStepCount - 1 ? ThresholdStepCount - 1 : step);
}

// A drag move: the slider follows the mouse (mouseY − startY, in the pressed
// control's coordinates) only while it lies inside the gauge before the move;
// one move may carry it past an end, and then it stays until released.
inline int DraggedSliderTop(int sliderTop, int sliderHeight, int gaugeTop, int gaugeHeight, int mouseY, int startY)
{
    if (sliderTop >= gaugeTop && sliderTop + sliderHeight <= gaugeTop + gaugeHeight)
        return sliderTop + (mouseY - startY);
    return sliderTop;
}

// The release: a slider above the gauge goes 1 below its top, one below the
// gauge flush with its bottom; inside it stays where it was let go.
inline int ReleasedSliderTop(int sliderTop, int sliderHeight, int gaugeTop, int gaugeHeight)
{
    if (sliderTop < gaugeTop)
        sliderTop = gaugeTop + 1;
    if (sliderTop + sliderHeight > gaugeTop + gaugeHeight)
        sliderTop = gaugeTop + gaugeHeight - sliderHeight;
    return sliderTop;
}

// A click on the scale moves one step from the sensor's step: down (+1) when
// the click lies below the slider's arrow, up (−1) at or above it. arrowY
// (the arrow's point, half the slider's height below its top) and clickY are
// in the same coordinates, so the rule holds wherever the window and its
// scale stand. Nothing (no write) beyond the ends of the range.
inline std::optional<int> ClickedStep(int thresholdStep, int arrowY, int clickY)
{
    if (clickY > arrowY) {
        if (thresholdStep >= ThresholdStepCount - 1)
            return std::nullopt;
        return thresholdStep + 1;
    }
    if (thresholdStep <= 0)
        return std::nullopt;
    return thresholdStep - 1;
}
