// Every control of the main window: kind, name, parent, design place
// (left, top, width, height), shown at start, design-time caption.
// The window declares one member per row and the composition creates
// them in this order, which is also their stacking order.
// X(Kind, name, parent, left, top, width, height, visible, caption)
#pragma once

// An X-macro: the caller defines X and expands this list once per row, so every row needs all nine
// arguments. A row's parent is form or a name from an earlier row, so creating the controls in
// list order always finds the parent already built. Several rows share one place and differ only
// in the visible flag: sbtSetupWizard (hidden) and sbtAboutProgramm (shown) both sit at 92,0, and
// edLetter/stLetter swap the same way. pnLeft and pnRight start with zero width. Captions mark
// line breaks with \n, \n\r or \r\n.
#define VELT_MAIN_CONTROLS(X) \
    X(TsPanel, sPanel1, form, 0, 0, 1016, 46, false, "") \
    X(TShape, shState, sPanel1, 0, 0, 1016, 46, true, "") \
    X(TsSpeedButton, sSpeedButton1, sPanel1, 0, 0, 46, 46, false, "") \
    X(TsSpeedButton, sbtSound, sPanel1, 0, 0, 46, 46, true, "") \
    X(TsSpeedButton, sbtLang, sPanel1, 46, 0, 46, 46, true, "") \
    X(TsSpeedButton, sbtSetupWizard, sPanel1, 92, 0, 46, 46, false, "") \
    X(TsSpeedButton, sbtAboutProgramm, sPanel1, 92, 0, 46, 46, true, "") \
    X(TsSpeedButton, sbtClose, sPanel1, 138, 0, 46, 46, false, "") \
    X(TsSpeedButton, sbtFrameLog, sPanel1, 138, 0, 46, 46, true, "") \
    X(TsSpeedButton, sbtHistory, sPanel1, 184, 0, 46, 46, true, "") \
    X(TsSpeedButton, sbtOverview, sPanel1, 230, 0, 46, 46, true, "") \
    X(TsLabel, lbState, sPanel1, 383, 12, 250, 22, true, "Норма") \
    X(TImage, Image3, sPanel1, 870, 4, 140, 38, true, "") \
    X(TsPanel, sPanel5, form, 0, 46, 320, 454, false, "") \
    X(TsPanel, sPanel12, sPanel5, 0, 0, 320, 29, true, "") \
    X(TsLabel, sLabel1, sPanel12, 0, 6, 320, 17, true, "О датчике") \
    X(TsPanel, sPanel6, sPanel5, 0, 29, 320, 140, true, "") \
    X(TsLabel, lbAddress, sPanel6, 24, 34, 110, 30, true, "Логический\n\rномер") \
    X(TsLabel, lbAddress2, sPanel6, 32, 79, 256, 30, true, "") \
    X(TsComboBox, cbAddress, sPanel6, 156, 30, 100, 24, true, "") \
    X(TsPanel, sPanel7, sPanel5, 0, 169, 320, 142, true, "") \
    X(TsLabel, lbRxPower, sPanel7, 20, 24, 280, 30, true, "Мастер настройки\n\r(пошаговая инструкция)") \
    X(TsButton, btSetupWizard, sPanel7, 100, 87, 120, 30, true, "Запуск") \
    X(TsLabel, lbRxPower2, sPanel7, 20, 60, 150, 16, false, "Мощность") \
    X(TsEdit, edRxPower, sPanel7, 196, 56, 60, 24, false, "") \
    X(TsStaticText, stRxPower, sPanel7, 196, 56, 60, 30, false, "") \
    X(TsPanel, sPanel8, sPanel5, 0, 311, 320, 142, true, "") \
    X(TsLabel, lbLetter, sPanel8, 64, 31, 100, 16, true, "Литера") \
    X(TsLabel, lbLetter2, sPanel8, 20, 60, 280, 16, false, "") \
    X(TsEdit, edLetter, sPanel8, 196, 24, 60, 30, false, "") \
    X(TsStaticText, stLetter, sPanel8, 196, 24, 60, 30, true, "") \
    X(TsButton, btLitera, sPanel8, 100, 87, 120, 30, true, "Изменить") \
    X(TsPanel, sPanel3, form, 320, 46, 375, 454, false, "") \
    X(TsPanel, sPanel18, sPanel3, 0, 0, 375, 29, true, "") \
    X(TsLabel, sLabel2, sPanel18, 0, 6, 375, 17, true, "Настройка чувствительности") \
    X(TCGauge, cZone1, sPanel3, 116, 66, 100, 350, true, "") \
    X(TsLabel, lbPercent10, sPanel3, 62, 399, 40, 14, true, "10 -") \
    X(TsLabel, lbPercent20, sPanel3, 62, 339, 40, 14, true, "20 - ") \
    X(TsLabel, lbPercent40, sPanel3, 62, 269, 40, 14, true, "40 - ") \
    X(TsLabel, lbPercent60, sPanel3, 62, 199, 40, 14, true, "60 - ") \
    X(TsLabel, lbPercent80, sPanel3, 62, 129, 40, 14, true, "80 - ") \
    X(TsLabel, lbPercent100, sPanel3, 48, 59, 40, 14, true, "100 - ") \
    X(TsLabel, lbPercent, sPanel3, 77, 39, 24, 14, true, "%") \
    X(TImage, imScale1, sPanel3, 96, 339, 7, 62, true, "") \
    X(TImage, imScale2, sPanel3, 96, 273, 7, 62, true, "") \
    X(TImage, imScale3, sPanel3, 96, 203, 7, 62, true, "") \
    X(TImage, imScale4, sPanel3, 96, 133, 7, 62, true, "") \
    X(TImage, imScale5, sPanel3, 96, 63, 7, 62, true, "") \
    X(TImage, imSlider, sPanel3, 113, 300, 103, 18, true, "") \
    X(TImage, Image2, sPanel3, 116, 159, 220, 7, true, "") \
    X(TPaintBox, PaintBox1, sPanel3, 116, 66, 100, 350, true, "") \
    X(TsLabel, lbTreshold, sPanel3, 206, 127, 120, 30, true, "Порог\nсрабатывания") \
    X(TsProgressBar, pbWaitTres, sPanel3, 87, 217, 200, 20, false, "") \
    X(TsButton, btPlus, sPanel3, 215, 200, 24, 24, false, "") \
    X(TsButton, btMinus, sPanel3, 215, 300, 24, 24, false, "") \
    X(TsButton, btTresUp, sPanel3, 245, 200, 24, 24, false, "") \
    X(TsButton, btTresDown, sPanel3, 245, 300, 24, 24, false, "") \
    X(TsTrackBar, tbTreshold, sPanel3, 215, 51, 30, 380, false, "") \
    X(TsStaticText, stTreshold, sPanel3, 250, 230, 60, 24, false, "") \
    X(TsStaticText, stValue, sPanel3, 250, 260, 60, 24, false, "") \
    X(TsEdit, edValue, sPanel3, 250, 290, 60, 24, false, "") \
    X(TsLabel, lbTreshold_new, sPanel3, 250, 120, 110, 30, false, "Порог\nсрабатывания") \
    X(TImage, Image1, sPanel3, 250, 320, 40, 40, false, "") \
    X(TsLabel, Label1, sPanel3, 250, 370, 60, 14, false, "Label1") \
    X(TsLabel, Label2, sPanel3, 250, 385, 60, 14, false, "Label2") \
    X(TsLabel, Label3, sPanel3, 250, 400, 60, 14, false, "Label3") \
    X(TsLabel, Label4, sPanel3, 250, 415, 60, 14, false, "Label4") \
    X(TsPanel, sPanel2, form, 695, 46, 320, 454, false, "") \
    X(TsPanel, sPanel15, sPanel2, 0, 0, 320, 29, true, "") \
    X(TsLabel, sLabel7, sPanel15, 0, 6, 320, 17, true, "Панель настройки датчика") \
    X(TsPanel, sPanel14, sPanel2, 0, 29, 320, 140, true, "") \
    X(TsLabel, lbARUValue, sPanel14, 16, 30, 90, 16, true, "Уровень") \
    X(TsLabel, lbARUValue2, sPanel14, 16, 42, 90, 16, true, "сигнала") \
    X(TsLabel, lbARUValue3, sPanel14, 16, 54, 90, 16, true, "") \
    X(TsStaticText, stARUValue, sPanel14, 202, 27, 70, 30, true, "") \
    X(TsButton, btARU, sPanel14, 100, 86, 120, 30, true, "Юстировка") \
    X(TsPanel, sPanel11, sPanel2, 0, 169, 320, 142, true, "") \
    X(TsLabel, lbSpeed, sPanel11, 16, 24, 110, 30, true, "Скорость\r\nпересечения") \
    X(TsLabel, lbSpeed2, sPanel11, 16, 55, 290, 32, true, "") \
    X(TsStaticText, stSpeed, sPanel11, 192, 24, 80, 30, true, "") \
    X(TsLabel, lbSpeed3, sPanel11, 277, 31, 30, 16, true, "м/с") \
    X(TsComboBox, cbSpeed, sPanel11, 192, 24, 80, 24, false, "") \
    X(TsButton, btSpeed, sPanel11, 100, 87, 120, 30, true, "Изменить") \
    X(TsPanel, sPanel16, sPanel2, 0, 311, 320, 142, true, "") \
    X(TsLabel, lbAddr2, sPanel16, 16, 24, 80, 16, true, "Номер") \
    X(TsStaticText, stAddr, sPanel16, 212, 17, 60, 30, true, "") \
    X(TsLabel, lbAddr, sPanel16, 20, 52, 280, 30, true, "Назначение\n\rлогического номера") \
    X(TsEdit, edAddr, sPanel16, 212, 17, 60, 30, false, "") \
    X(TsButton, btChangeAddr, sPanel16, 100, 87, 120, 30, true, "Назначить") \
    X(TsButton, btOk, sPanel16, 40, 87, 110, 30, false, "ОК") \
    X(TsButton, btCancel, sPanel16, 170, 87, 110, 30, false, "Отмена") \
    X(TsPanel, sPanel9, sPanel2, 0, 29, 320, 213, false, "") \
    X(TsLabel, lbUst, sPanel9, 20, 30, 150, 16, true, "Уровень сигнала") \
    X(TsLabel, lbUst2, sPanel9, 20, 90, 280, 30, true, "") \
    X(TsEdit, edUst, sPanel9, 196, 28, 80, 24, true, "") \
    X(TsButton, btNext, sPanel9, 100, 160, 120, 30, true, "Далее") \
    X(TsPanel, sPanel10, sPanel2, 0, 242, 320, 213, false, "") \
    X(TsLabel, lbTres, sPanel10, 20, 30, 150, 30, true, "Порог\nсрабатывания") \
    X(TsLabel, lbTres2, sPanel10, 20, 90, 280, 30, true, "") \
    X(TsEdit, edTres, sPanel10, 196, 28, 80, 24, true, "") \
    X(TsButton, btCloseSetting, sPanel10, 100, 160, 120, 30, true, "Закрыть") \
    X(TsPanel, sPanel4, form, 0, 500, 1016, 46, false, "") \
    X(TShape, shStatus, sPanel4, 0, 0, 1016, 46, true, "") \
    X(TsLabel, lbStatus, sPanel4, 200, 14, 616, 18, true, "") \
    X(TsStatusBar, StatusBar1, form, 0, 546, 1016, 19, true, "") \
    X(TsPanel, PanelStep, form, 0, 46, 450, 454, false, "") \
    X(TsBevel, sBevel1, PanelStep, 10, 52, 430, 2, true, "") \
    X(TsLabel, lbStep, PanelStep, 25, 11, 400, 29, true, "Шаг 1") \
    X(TsLabel, lbHint, PanelStep, 31, 72, 387, 330, true, "") \
    X(TsButton, btBack, PanelStep, 165, 403, 120, 30, true, "Назад") \
    X(TsButton, btNextStep, PanelStep, 310, 403, 120, 30, true, "Далее") \
    X(TsButton, btExit, PanelStep, 20, 403, 120, 30, false, "Выход") \
    X(TsButton, btContinue, PanelStep, 240, 403, 120, 30, false, "Продолжить") \
    X(TsButton, btEndSetting, PanelStep, 240, 403, 120, 30, false, "Далее") \
    X(TsPanel, PanelSetup, form, 450, 46, 566, 454, false, "") \
    X(TCGauge, cStepZone1, PanelSetup, 251, 52, 100, 350, true, "") \
    X(TsLabel, lbStepPercent10, PanelSetup, 189, 385, 52, 14, true, "10 - ") \
    X(TsLabel, lbStepPercent20, PanelSetup, 189, 325, 52, 14, true, "20 - ") \
    X(TsLabel, lbStepPercent40, PanelSetup, 189, 255, 52, 14, true, "40 - ") \
    X(TsLabel, lbStepPercent60, PanelSetup, 189, 185, 52, 14, true, "60 - ") \
    X(TsLabel, lbStepPercent80, PanelSetup, 189, 115, 52, 14, true, "80 - ") \
    X(TsLabel, lbStepPercent100, PanelSetup, 174, 45, 52, 14, true, "100 - ") \
    X(TsLabel, lbStepPercent, PanelSetup, 227, 25, 24, 14, true, "%") \
    X(TImage, imStepScale1, PanelSetup, 244, 325, 7, 62, true, "") \
    X(TImage, imStepScale2, PanelSetup, 244, 259, 7, 62, true, "") \
    X(TImage, imStepScale3, PanelSetup, 244, 189, 7, 62, true, "") \
    X(TImage, imStepScale4, PanelSetup, 244, 119, 7, 62, true, "") \
    X(TImage, imStepScale5, PanelSetup, 244, 49, 7, 62, true, "") \
    X(TImage, imStepSlider, PanelSetup, 248, 290, 103, 18, true, "") \
    X(TImage, imTresStep, PanelSetup, 251, 145, 220, 7, true, "") \
    X(TPaintBox, StepPaintBox1, PanelSetup, 251, 52, 100, 350, true, "") \
    X(TsLabel, lbStepTres_new, PanelSetup, 323, 113, 140, 30, true, "Порог\nсрабатывания") \
    X(TsLabel, lbStepWaitTres, PanelSetup, 183, 190, 200, 16, false, "") \
    X(TsProgressBar, pbStepWaitTres, PanelSetup, 183, 217, 200, 20, false, "") \
    X(TsPanel, PanelAddress, PanelSetup, 123, 120, 320, 213, false, "") \
    X(TsLabel, lbStepAddress, PanelAddress, 30, 81, 110, 30, true, "Логический\n\rномер") \
    X(TsLabel, lbStepAddress2, PanelAddress, 10, 165, 300, 30, true, "") \
    X(TsComboBox, cbStepAddress, PanelAddress, 150, 77, 100, 24, true, "") \
    X(TsPanel, PanelRxPower, PanelSetup, 123, 120, 320, 213, false, "") \
    X(TsLabel, lbStepRxPower, PanelRxPower, 64, 81, 100, 16, true, "Мощность") \
    X(TsLabel, lbStepRxPower2, PanelRxPower, 10, 165, 300, 30, true, "") \
    X(TsEdit, edStepRxPower, PanelRxPower, 196, 77, 60, 30, false, "") \
    X(TsStaticText, stStepRxPower, PanelRxPower, 196, 77, 60, 30, true, "") \
    X(TsPanel, PanelLetter, PanelSetup, 123, 120, 320, 213, false, "") \
    X(TsLabel, lbStepLetter, PanelLetter, 64, 84, 100, 16, true, "Литера") \
    X(TsLabel, lbStepLetter2, PanelLetter, 10, 165, 300, 30, true, "") \
    X(TsEdit, edStepLetter, PanelLetter, 196, 77, 60, 30, false, "") \
    X(TsStaticText, stStepLetter, PanelLetter, 196, 77, 60, 30, true, "") \
    X(TsButton, btStepLetter, PanelLetter, 100, 146, 120, 30, true, "Изменить") \
    X(TsPanel, PanelSpeed, PanelSetup, 123, 120, 320, 213, false, "") \
    X(TsLabel, lbStepSpeed, PanelSpeed, 16, 77, 110, 30, true, "Скорость\r\nпересечения") \
    X(TsLabel, lbStepSpeed2, PanelSpeed, 16, 112, 290, 32, true, "") \
    X(TsLabel, lbStepSpeed3, PanelSpeed, 277, 84, 30, 16, true, "м/с") \
    X(TsComboBox, cbStepSpeed, PanelSpeed, 192, 77, 80, 24, false, "") \
    X(TsStaticText, stStepSpeed, PanelSpeed, 192, 77, 80, 30, true, "") \
    X(TsButton, btStepSpeed, PanelSpeed, 100, 160, 120, 30, true, "Изменить") \
    X(TsPanel, PanelNumberChange, PanelSetup, 123, 120, 320, 213, false, "") \
    X(TsLabel, lbStepAddr, PanelNumberChange, 20, 30, 280, 30, true, "Назначение\n\rлогического номера") \
    X(TsLabel, lbStepAddr2, PanelNumberChange, 110, 79, 80, 16, true, "Номер") \
    X(TsEdit, edStepAddr, PanelNumberChange, 196, 77, 60, 24, true, "") \
    X(TsButton, btStepChangeAddr, PanelNumberChange, 100, 146, 120, 30, true, "Изменить") \
    X(TsButton, btStepOk, PanelNumberChange, 40, 146, 110, 30, false, "ОК") \
    X(TsButton, btStepCancel, PanelNumberChange, 170, 146, 110, 30, false, "Отмена") \
    X(TsPanel, PanelTres, PanelSetup, 123, 120, 320, 213, false, "") \
    X(TsLabel, lbStepTres, PanelTres, 20, 90, 280, 30, true, "") \
    X(TsPanel, PanelUst, PanelSetup, 0, 0, 566, 454, false, "") \
    X(TsLabel, lbStepUst, PanelUst, 150, 100, 120, 30, true, "Уровень\n\rсигнала") \
    X(TsLabel, lbStepUst2, PanelUst, 83, 180, 400, 40, true, "") \
    X(TsEdit, edStepUst, PanelUst, 283, 98, 80, 30, false, "") \
    X(TsStaticText, stStepUst, PanelUst, 283, 98, 80, 30, true, "") \
    X(TImage, Image4, PanelUst, 42, 326, 482, 18, false, "") \
    X(TImage, Image5, PanelUst, 42, 326, 482, 18, true, "") \
    X(TImage, imPolzunok, PanelUst, 42, 324, 20, 30, true, "") \
    X(TImage, imUstScale, PanelUst, 42, 354, 482, 24, true, "") \
    X(TsLabel, lb0, PanelUst, 119, 388, 40, 16, true, "MIN") \
    X(TsLabel, lb1, PanelUst, 183, 388, 40, 16, false, "") \
    X(TsLabel, lb2, PanelUst, 343, 388, 40, 16, false, "") \
    X(TsLabel, lb3, PanelUst, 456, 388, 40, 16, true, "MAX") \
    X(TShape, shAlarm1, PanelUst, 36, 23, 5, 326, false, "") \
    X(TShape, shAlarm2, PanelUst, 452, 23, 5, 326, false, "") \
    X(TsPanel, sPanel17, form, 0, 0, 1017, 546, false, "") \
    X(TsLabel, lbComPort, sPanel17, 358, 130, 300, 16, true, "Выберите COM-порт") \
    X(TsComboBox, cbComPort, sPanel17, 428, 153, 160, 24, true, "") \
    X(TsLabel, lbNumber, sPanel17, 258, 208, 500, 16, true, "Введите логический номер извещателя") \
    X(TsEdit, edAddress, sPanel17, 428, 231, 160, 24, true, "") \
    X(TsButton, btStart, sPanel17, 288, 365, 120, 30, true, "Найти") \
    X(TsLabel, lbDetectSensor, sPanel17, 108, 281, 800, 16, true, "") \
    X(TsLabel, lbPortAdvice, sPanel17, 108, 303, 800, 58, true, "") \
    X(TsButton, btSetupWizard3, sPanel17, 438, 365, 140, 30, true, "Мастер настройки") \
    X(TsButton, btNext3, sPanel17, 608, 365, 120, 30, true, "Далее") \
    X(TsLabel, lbSearch, form, 158, 169, 700, 20, false, "Поиск подключенных датчиков") \
    X(TsProgressBar, pbSearch, form, 258, 209, 500, 20, false, "") \
    X(TsLabel, lbCountDevice, form, 408, 249, 200, 16, false, "Найдено : 0") \
    X(TsLabel, lbSearchAdvice, form, 108, 201, 800, 200, false, "") \
    X(TsButton, btStopSearch, form, 288, 419, 120, 30, true, "Остановить поиск") \
    X(TsButton, btReSearch, form, 288, 419, 120, 30, false, "Повторить поиск") \
    X(TsButton, btSetupWizard2, form, 438, 419, 140, 30, true, "Мастер настройки") \
    X(TsButton, btNext2, form, 608, 419, 120, 30, true, "Далее") \
    X(TsLabel, lbLanguage, form, 258, 240, 500, 16, false, "") \
    X(TsComboBox, cbLanguage, form, 408, 268, 200, 24, false, "") \
    X(TsLabel, lbOnlyTX, form, 400, 220, 500, 40, false, "Подключен передатчик.\n\r Только смена литеры.") \
    X(TsPanel, sPanel13, form, 0, 46, 162, 148, false, "") \
    X(TsSpeedButton, sbtEnglish, sPanel13, 1, 1, 160, 35, true, "English") \
    X(TsSpeedButton, sbtDeutsch, sPanel13, 1, 37, 160, 35, true, "Deutsch") \
    X(TsSpeedButton, sbtFrance, sPanel13, 1, 73, 160, 35, true, "Francais") \
    X(TsSpeedButton, sbtCzech, sPanel13, 1, 109, 160, 35, true, "Český") \
    X(TsSpeedButton, sbtRussian, sPanel13, 1, 1, 160, 35, false, "Русский") \
    X(TsSpeedButton, sbtSpanish, sPanel13, 1, 1, 160, 35, false, "Español") \
    X(TsSpeedButton, sbtPortugal, sPanel13, 1, 1, 160, 35, false, "Português") \
    X(TsSpeedButton, sbtKorean, sPanel13, 1, 1, 160, 35, false, "한국어") \
    X(TsSpeedButton, sbtSerbian, sPanel13, 1, 1, 160, 35, false, "Српски") \
    X(TsSpeedButton, sbtSwedish, sPanel13, 1, 1, 160, 35, false, "Svenska") \
    X(TsSpeedButton, sbtCroatian, sPanel13, 1, 1, 160, 35, false, "Hrvatski") \
    X(TsSpeedButton, sbtItalian, sPanel13, 1, 1, 160, 35, false, "Italiano") \
    X(TsPanel, pnLeft, form, 0, 46, 0, 454, true, "") \
    X(TsPanel, pnRight, form, 1016, 46, 0, 454, true, "")
