// MainControls: every control and timer of the main window, made by the
// composition (app/Composition.cpp) in the order of ui/ControlList.h. The
// form holds them; a feature gets only the controls it shows, by pointer,
// when the form makes it.
#pragma once

#include <QTimer>
#include <array>

#include "platform/Controls.h"
#include "ui/ControlList.h"

struct MainControls {
    // ---- controls (ui/ControlList.h) ----
#define VELT_DECLARE_CONTROL(Kind, name, parent, l, t, w, h, visible, caption) Kind* name = nullptr;
    VELT_MAIN_CONTROLS(VELT_DECLARE_CONTROL)
#undef VELT_DECLARE_CONTROL
    // The 80 level bars of the alignment page: shUst[0] is shUst1.
    std::array<TShape*, 80> shUst{};

    // ---- timers (stopped until their owner starts them) ----
    QTimer* TimerSearch = nullptr;
    QTimer* Timer4 = nullptr;
    QTimer* Timer_EditTres = nullptr;
    QTimer* Timer_TresbyClick = nullptr;
    QTimer* Timer_Letter = nullptr;
    QTimer* TimerUpgrade = nullptr;
    QTimer* TimerNewSearch = nullptr;
    QTimer* Timer_ReqID = nullptr;
    QTimer* Timer_Ust = nullptr;
    QTimer* Timer_RxPower = nullptr;
    QTimer* Timer_Tres = nullptr;
    QTimer* Timer_EditTresStep = nullptr;
};
