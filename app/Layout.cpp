// Proportional window layout: places the controls for the window's size,
// state (maximised or not) and language. It only moves and sizes controls;
// it never shows, hides or fills them.
//
// All arithmetic is on whole pixels. A percentage of a length is the exact
// product truncated toward zero (computed in per-mille on integers, so that
// 31.2 % of 500 is 156 and not 155 after a floating-point product).
#include <algorithm>
#include "app/Mainform.h"

namespace {

int L(const QWidget* w) { return w->x(); }
int T(const QWidget* w) { return w->y(); }
int W(const QWidget* w) { return w->width(); }
int H(const QWidget* w) { return w->height(); }
int Right(const QWidget* w) { return w->x() + w->width(); }
int Bottom(const QWidget* w) { return w->y() + w->height(); }

void SetL(QWidget* w, int v) { w->move(v, w->y()); }
void SetT(QWidget* w, int v) { w->move(w->x(), v); }
void SetW(QWidget* w, int v) { w->resize(v, w->height()); }
void SetH(QWidget* w, int v) { w->resize(w->width(), v); }

// permille/1000 of length, truncated toward zero.
int Share(int length, int permille) { return length * permille / 1000; }

// Centred horizontally / vertically in a length.
void CentreH(QWidget* w, int width) { SetL(w, (width - W(w)) / 2); }
void CentreV(QWidget* w, int height) { SetT(w, (height - H(w)) / 2); }
// Centred vertically on another control (same middle line).
void CentreOn(QWidget* w, const QWidget* other) { SetT(w, T(other) + (H(other) - H(w)) / 2); }
// Right edge at x.
void RightAt(QWidget* w, int x) { SetL(w, x - W(w)); }

} // namespace

void TfrmMain::ApplyLayout(int language)
{
    if (language < 0 || language > 4)
        return;
    // Steps 9 to 11 read the column widths that step 12 sets. After a change
    // of the window size they would read those of the previous size, leaving
    // the gauge, the wizard cards and the level bars off-centre until the
    // next call; a second pass reads the new widths (it changes nothing else,
    // every rule being a function of sizes that the first pass settled).
    for (int pass = 0; pass < 2; ++pass) {
        const int centreWidth = W(sPanel3), setupWidth = W(PanelSetup);
        LayoutSteps(language);
        if (W(sPanel3) == centreWidth && W(PanelSetup) == setupWidth)
            break;
    }
}

void TfrmMain::LayoutSteps(int language)
{
    const bool max = maximised;
    const int formW = width();
    const int formH = height();

    // 1. Wizard caption.
    SetT(lbStep, (T(sBevel1) - H(lbStep)) / 2);

    // 2. Column heights and the logo.
    SetH(sPanel2, T(sPanel4) - T(sPanel2));
    for (QWidget* w : {static_cast<QWidget*>(sPanel5), static_cast<QWidget*>(PanelStep),
                       static_cast<QWidget*>(PanelSetup)})
        SetH(w, T(sPanel4) - T(sPanel5));
    PanelUst->resize(PanelSetup->size());   // aligned to fill PanelSetup
    SetL(Image3, L(shState) + W(shState) - W(Image3));

    // 3. Card heights as shares of the right column, stacked from the top.
    const int columnH = H(sPanel2);
    for (QWidget* w : {static_cast<QWidget*>(sPanel15), static_cast<QWidget*>(sPanel12)})
        SetH(w, Share(columnH, 66));
    for (QWidget* w : {static_cast<QWidget*>(sPanel14), static_cast<QWidget*>(sPanel6)})
        SetH(w, Share(columnH, 310));
    for (QWidget* w : {static_cast<QWidget*>(sPanel11), static_cast<QWidget*>(sPanel16),
                       static_cast<QWidget*>(sPanel7), static_cast<QWidget*>(sPanel8)})
        SetH(w, (columnH * 312 + 1000) / 1000);   // 31.2 % plus 1, truncated after the sum
    for (QWidget* w : {static_cast<QWidget*>(sPanel9), static_cast<QWidget*>(sPanel10)})
        SetH(w, Share(columnH, 470));
    for (const auto& stack : {std::array<QWidget*, 4>{sPanel15, sPanel14, sPanel11, sPanel16},
                              std::array<QWidget*, 4>{sPanel12, sPanel6, sPanel7, sPanel8}}) {
        int top = 0;
        for (QWidget* card : stack) {
            SetT(card, top);
            top += H(card);
        }
    }
    SetH(sPanel18, H(sPanel15));

    // 4. Automatic-search screen.
    CentreH(btSetupWizard2, formW);
    SetL(btNext2, Right(btSetupWizard2) + 30);
    RightAt(btStopSearch, L(btSetupWizard2) - 30);
    SetL(btReSearch, L(btStopSearch));
    for (QWidget* w : {static_cast<QWidget*>(lbSearch), static_cast<QWidget*>(lbCountDevice),
                       static_cast<QWidget*>(pbSearch)})
        CentreH(w, formW);
    SetT(lbSearch, (formH - H(pbSearch) - H(lbSearch) - H(lbCountDevice) - 70) / 2 - 50);
    SetT(pbSearch, Bottom(lbSearch) + 20);
    SetT(lbCountDevice, Bottom(pbSearch) + 20);
    for (QWidget* w : {static_cast<QWidget*>(btStopSearch), static_cast<QWidget*>(btReSearch),
                       static_cast<QWidget*>(btSetupWizard2), static_cast<QWidget*>(btNext2)})
        SetT(w, T(lbSearch) + 250);

    // 5. Wizard left part.
    const int rest = H(PanelStep) - T(sBevel1);
    QWidget* const stepButtons[] = {btExit, btContinue, btBack, btNextStep, btEndSetting};
    if (max) {
        SetT(lbHint, (rest - H(lbHint) - H(btContinue) - 35) / 2 + T(sBevel1));
        for (QWidget* b : stepButtons)
            SetT(b, Bottom(lbHint) + 35);
    } else {
        SetT(lbHint, T(sBevel1) + Share(rest, 50));
        for (QWidget* b : stepButtons)   // the product and the sums before truncation
            SetT(b, (T(sBevel1) * 100 + rest * 95 - H(b) * 100) / 100);
    }

    // 6. Title captions, centred vertically in their bars (and as wide as them).
    const std::pair<QWidget*, QWidget*> titles[] = {{sLabel1, sPanel12}, {sLabel7, sPanel15}, {sLabel2, sPanel18}};
    for (const auto& [label, bar] : titles) {
        SetL(label, 0);
        SetW(label, W(bar));
        CentreV(label, H(bar));
    }

    // 7. Sensor cards. Tops at 17 % and buttons ending at 83 % of the card,
    // 25 % and 75 % when maximised.
    const int topShare = max ? 250 : 170;
    const int buttonShare = max ? 750 : 830;
    const auto buttonAtShare = [](QWidget* button, int cardH, int share) {
        SetT(button, Share(cardH, share) - H(button));
    };
    {   // sPanel6: the sensor number
        const int h = H(sPanel6), w = W(sPanel6);
        SetT(cbAddress, Share(h, max ? 350 : 220));
        SetT(lbAddress, T(cbAddress) + 4);
        if (cbAddress->isHidden() && lbAddress->isHidden())
            CentreV(lbAddress2, h);
        else
            SetT(lbAddress2, Share(h, max ? 650 : 780) - H(lbAddress2));
        SetL(lbAddress, Share(w, 200) - 40);
        RightAt(cbAddress, Share(w, 800));
        SetW(lbAddress2, Share(w, 800));
        CentreH(lbAddress2, w);
    }
    {   // sPanel7: wizard entry
        const int h = H(sPanel7), w = W(sPanel7);
        SetT(lbRxPower, Share(h, topShare));
        buttonAtShare(btSetupWizard, h, buttonShare);
        for (QWidget* c : {static_cast<QWidget*>(lbRxPower), static_cast<QWidget*>(lbRxPower2),
                           static_cast<QWidget*>(btSetupWizard)})
            CentreH(c, w);
    }
    {   // sPanel8: letter
        const int h = H(sPanel8), w = W(sPanel8);
        SetT(stLetter, Share(h, topShare));
        CentreOn(lbLetter, stLetter);
        buttonAtShare(btLitera, h, buttonShare);
        const int letterLeft[5] = {Share(w, 200), Share(w, 200), Share(w, 200) - 20, Share(w, 35), Share(w, 200)};
        SetL(lbLetter, letterLeft[language]);
        RightAt(stLetter, Share(w, 800));
        for (QWidget* c : {static_cast<QWidget*>(lbLetter2), static_cast<QWidget*>(btLitera)})
            CentreH(c, w);
    }
    {   // sPanel11: detection speed
        const int h = H(sPanel11), w = W(sPanel11);
        SetT(lbSpeed, Share(h, topShare));
        CentreOn(stSpeed, lbSpeed);
        CentreOn(lbSpeed3, stSpeed);
        if (language == 0)
            SetT(lbSpeed3, T(lbSpeed3) - 5);
        buttonAtShare(btSpeed, h, buttonShare);
        SetT(lbSpeed2, T(lbSpeed) + 31);   // the ranges' note keeps its design place under the caption
        // German: the long caption starts nearer the edge, clear of it by a few pixels.
        SetL(lbSpeed, language == 2 ? Share(w, 20) : Share(w, 50));
        RightAt(stSpeed, Share(w, 850) + (language == 2 ? 5 : 0));
        const int unitGap[5] = {5, 10, 1, 5, 5};
        SetL(lbSpeed3, Right(stSpeed) + unitGap[language]);
        for (QWidget* c : {static_cast<QWidget*>(lbSpeed2), static_cast<QWidget*>(btSpeed)})
            CentreH(c, w);
    }
    {   // sPanel16: logical number
        const int h = H(sPanel16), w = W(sPanel16);
        SetT(lbAddr2, Share(h, topShare));
        CentreOn(stAddr, lbAddr2);
        buttonAtShare(btChangeAddr, h, buttonShare);
        SetT(lbAddr, T(lbAddr2) + 28);   // the card's title keeps its design place under the number
        SetL(lbAddr2, Share(w, 50));
        RightAt(stAddr, Share(w, 850));
        for (QWidget* c : {static_cast<QWidget*>(lbAddr), static_cast<QWidget*>(btChangeAddr)})
            CentreH(c, w);
    }
    {   // sPanel14: alignment; a caption of two lines in English, three in the others
        const int h = H(sPanel14), w = W(sPanel14);
        const bool threeLines = language == 1 || language == 3 || language == 4;
        SetT(stARUValue, (Share(h, 600) - H(stARUValue)) / 2);
        SetT(lbARUValue, (Share(h, 600) - H(lbARUValue) - H(lbARUValue2) - (threeLines ? H(lbARUValue3) : 0) + 8) / 2);
        SetT(lbARUValue2, Bottom(lbARUValue) - 4);
        if (threeLines)
            SetT(lbARUValue3, Bottom(lbARUValue2) - 4);
        buttonAtShare(btARU, h, buttonShare);
        if (language == 0) {
            SetL(lbARUValue, Share(w, 50));
            SetL(lbARUValue2, L(lbARUValue) + (W(lbARUValue) - W(lbARUValue2)) / 2);
        } else {
            SetL(lbARUValue2, Share(w, 50));
            SetL(lbARUValue, L(lbARUValue2) + (W(lbARUValue2) - W(lbARUValue)) / 2);
            SetL(lbARUValue3, L(lbARUValue2) + (W(lbARUValue2) - W(lbARUValue3)) / 2);
        }
        RightAt(stARUValue, Share(w, 850));
        CentreH(btARU, w);
    }
    {   // Wizard step cards (all of one size).
        const int h = H(PanelAddress), w = W(PanelAddress);
        const int t = H(sPanel6) / 3;
        SetT(cbStepAddress, (h - t - H(cbAddress)) / 2 + 5);
        SetT(lbStepAddress, T(cbStepAddress) + 4);
        for (QWidget* second : {static_cast<QWidget*>(lbStepAddress2), static_cast<QWidget*>(lbStepRxPower2)})
            SetT(second, h - H(second) - ((t - H(second)) / 2) - 10);
        for (QWidget* c : {static_cast<QWidget*>(stStepRxPower), static_cast<QWidget*>(stStepLetter),
                           static_cast<QWidget*>(lbStepSpeed), static_cast<QWidget*>(edStepAddr)})
            SetT(c, T(cbStepAddress));
        if (language == 3 || language == 4)
            SetT(lbStepSpeed, T(cbStepAddress) - 20);
        // Captions beside their value box: a few pixels lower than its top.
        SetT(lbStepRxPower, T(stStepRxPower) + 4);
        SetT(lbStepLetter, T(lbStepAddress) - (language == 2 || language == 3 ? 10 : 0));
        SetT(stStepSpeed, T(lbStepAddress));
        SetT(lbStepLetter2, T(lbStepAddress2));
        SetT(lbStepAddr2, T(edStepAddr) + 2);
        // The set-number card's title stays above its edit box, which stands
        // higher in a taller window.
        SetT(lbStepAddr, std::min(30, T(edStepAddr) - H(lbStepAddr) - 4));
        CentreOn(lbStepSpeed3, stStepSpeed);
        for (QWidget* b : {static_cast<QWidget*>(btStepLetter), static_cast<QWidget*>(btStepSpeed),
                           static_cast<QWidget*>(btStepChangeAddr)})
            SetT(b, Share(h, 830) - H(b));
        SetT(btStepOk, T(btStepChangeAddr));
        SetT(btStepCancel, T(btStepChangeAddr));

        SetL(lbStepRxPower, Share(w, 200));
        SetL(lbStepLetter, Share(w, 200) - (language == 3 ? 35 : 0));
        SetL(lbStepAddr2, Share(w, 50));
        if (language == 2)
            SetL(lbStepSpeed, Share(w, 20));
        RightAt(stStepRxPower, Share(w, 800));
        RightAt(stStepLetter, Share(w, 800));
        RightAt(stStepSpeed, Share(w, 850));
        SetL(edStepAddr, L(stStepRxPower));
        SetL(lbStepSpeed3, Right(stStepSpeed) + 5);
        // cbStepAddress keeps its design place; its caption stands left of it.
        SetL(lbStepAddress, (L(cbStepAddress) - W(lbStepAddress)) / 2 + 8);
        for (QWidget* c : {static_cast<QWidget*>(lbStepAddress2), static_cast<QWidget*>(lbStepRxPower2),
                           static_cast<QWidget*>(lbStepLetter2), static_cast<QWidget*>(lbStepSpeed2),
                           static_cast<QWidget*>(lbStepAddr), static_cast<QWidget*>(lbStepTres),
                           static_cast<QWidget*>(btStepLetter), static_cast<QWidget*>(btStepSpeed),
                           static_cast<QWidget*>(btStepChangeAddr)})
            CentreH(c, w);
    }
    // The two hidden cards of the right column: caption left of the edit box.
    SetL(lbUst, (L(edUst) - W(lbUst)) / 2);
    SetL(lbTres, (L(edTres) - W(lbTres)) / 2);

    // 8. Centre column and the two hidden cards.
    SetT(sPanel3, H(sPanel1));
    SetH(sPanel3, T(sPanel4) - T(sPanel3));
    const struct {
        QWidget *card, *edit, *caption, *second, *button;
    } thirds[] = {{sPanel9, edUst, lbUst, lbUst2, btNext}, {sPanel10, edTres, lbTres, lbTres2, btCloseSetting}};
    for (const auto& c : thirds) {
        const int t = H(c.card) / 3;
        SetT(c.edit, (t - H(c.edit)) / 2 + 5);
        SetT(c.caption, T(c.edit) + 2);
        SetT(c.second, t + (t - H(c.second)) / 2 + 5);
        SetT(c.button, 2 * t + (t - H(c.button)) / 2);
        CentreH(c.second, W(c.card));
        CentreH(c.button, W(c.card));
    }

    // 9. Gauge of the centre column with its scale and threshold line.
    SetT(cZone1, (H(sPanel3) + H(sPanel18) - H(cZone1)) / 2);
    SetT(PaintBox1, T(cZone1));
    PlaceGaugeScale(Share(W(sPanel3), 130), language);

    // 10. Wizard right part.
    const int setupW = W(PanelSetup), setupH = H(PanelSetup);
    for (QWidget* card : {static_cast<QWidget*>(PanelAddress), static_cast<QWidget*>(PanelLetter),
                          static_cast<QWidget*>(PanelNumberChange), static_cast<QWidget*>(PanelRxPower),
                          static_cast<QWidget*>(PanelSpeed)})
        card->move((setupW - W(card)) / 2, (setupH - H(card)) / 2);
    cStepZone1->move((setupW - W(cStepZone1)) / 2, (setupH - H(cStepZone1)) / 2);
    StepPaintBox1->move(cStepZone1->pos());
    imTresStep->move(L(cStepZone1), ThresholdLineTop(cStepZone1));
    SetL(imStepSlider, L(cStepZone1) - 3);
    RightAt(lbStepTres_new, Right(imTresStep));
    SetT(lbStepTres_new, T(imTresStep) - 18 - H(lbStepTres_new));
    {
        QWidget* const labels[] = {lbStepPercent10, lbStepPercent20, lbStepPercent40,
                                   lbStepPercent60, lbStepPercent80, lbStepPercent100};
        QWidget* const marks[] = {imStepScale1, imStepScale2, imStepScale3, imStepScale4, imStepScale5};
        StackScale(labels, marks, lbStepPercent, cStepZone1);
        for (QWidget* l : labels)
            RightAt(l, L(cStepZone1) - 10);
        SetL(lbStepPercent100, L(lbStepPercent10) - 15);
        for (QWidget* m : marks)
            RightAt(m, Right(lbStepPercent10) - 9);
        SetL(lbStepPercent, L(imStepScale1) + (W(imStepScale1) - W(lbStepPercent)) / 2);
    }

    // 11. Alignment page: figure, captions, scale and the staircase of 80 bars.
    if (max)
        SetT(edStepUst, Share(setupH, 300));
    else
        SetT(edStepUst, (setupH / 2 - H(edStepUst)) / 2);
    SetT(stStepUst, T(edStepUst));
    SetT(lbStepUst, T(edStepUst) + 2);
    SetT(lbStepUst2, setupH / 2 - H(lbStepUst2) - 7);   // the lower part of the upper half
    CentreH(lbStepUst2, setupW);
    if (max)
        SetT(lb0, Share(setupH, 700) - H(lb0));
    else
        SetT(lb0, setupH - H(lb0) - 50);
    for (QWidget* w : {static_cast<QWidget*>(lb1), static_cast<QWidget*>(lb2), static_cast<QWidget*>(lb3)})
        SetT(w, T(lb0));
    SetT(imUstScale, T(lb0) - 10 - H(imUstScale));
    SetT(Image5, T(imUstScale) - 10 - H(Image5));
    SetT(shUst[0], T(imUstScale) - 15);
    SetL(shUst[0], (setupW - 482) / 2);
    {
        const auto children = PanelUst->children();
        QWidget* previous = nullptr;
        bool firstBar = true;
        for (QObject* child : children) {
            auto* w = qobject_cast<QWidget*>(child);
            if (!w)
                continue;
            if (w->objectName().startsWith("shUst")) {
                if (!firstBar && previous)
                    w->move(Right(previous) + 1, T(previous) - 4);
                firstBar = false;
            }
            previous = w;
        }
        SetT(shUst[68], T(shUst[67]) - 4);
    }
    RightAt(shAlarm1, L(shUst[0]) - 1);
    SetL(shAlarm2, Right(shUst[68]) + 1);
    SetL(imUstScale, L(shUst[0]));
    SetL(lb0, L(imUstScale) + 77);
    SetL(lb1, W(imUstScale) / 3 + L(imUstScale) - 20);
    SetL(lb2, (2 * W(imUstScale)) / 3 + L(imUstScale) - 20);
    SetL(lb3, Right(imUstScale) - 2 * W(lb3) + 12);
    CentreH(Image5, setupW);
    SetL(stStepUst, (setupW - W(stStepUst)) / 2 - 20);
    SetL(edStepUst, L(stStepUst));
    RightAt(lbStepUst, L(stStepUst) - 10);   // the figure's caption, left of it
    SetT(imPolzunok, T(Image5) - (H(imPolzunok) - H(Image5)) + 10);

    // 12. Columns, with side margins of 0; maximised, margins of a quarter of
    // the centre column each and the columns placed once more.
    PlaceColumns(0);
    if (max) {
        PlaceColumns(Share(W(sPanel3), 250));
        const int left = (W(sPanel3) - W(lbPercent100) - 15 - W(cZone1) - W(lbTreshold)) / 2;
        PlaceGaugeScale(left, language);
    }

    // 13. First-launch prompt; the threshold wait bar.
    CentreH(cbLanguage, formW);
    CentreH(lbLanguage, formW);
    SetT(cbLanguage, (H(sPanel3) - H(cbLanguage) - H(lbLanguage) - 6) / 2);
    SetT(lbLanguage, T(cbLanguage) + H(lbLanguage) + 12);
    pbWaitTres->move((W(sPanel3) - W(pbWaitTres)) / 2, (H(sPanel3) - H(pbWaitTres)) / 2);

    // 14. Manual-search screen.
    if (max)
        sPanel17->move((formW - W(sPanel17)) / 2, (formH - H(sPanel17)) / 2);
    else
        sPanel17->move(0, 0);
    const int searchW = W(sPanel17);
    for (QWidget* w : {static_cast<QWidget*>(lbComPort), static_cast<QWidget*>(cbComPort),
                       static_cast<QWidget*>(edAddress), static_cast<QWidget*>(lbNumber),
                       static_cast<QWidget*>(btSetupWizard3), static_cast<QWidget*>(lbDetectSensor)})
        CentreH(w, searchW);
    SetL(btNext3, Right(btSetupWizard3) + 30);
    RightAt(btStart, L(btSetupWizard3) - 30);
    SetT(lbComPort, (H(sPanel17) - (Bottom(edAddress) - T(lbComPort) - H(btStart))) / 3 - 20);
    SetT(cbComPort, Bottom(lbComPort) + 7);
    SetT(lbNumber, T(cbComPort) + 55);
    SetT(edAddress, Bottom(lbNumber) + 7);
    SetT(btStart, Bottom(edAddress) + 110);
    SetT(btNext3, T(btStart));
    SetT(btSetupWizard3, T(btStart));
    SetT(lbDetectSensor, T(edAddress) + 50);

    // 15. Top and bottom bars; the wizard caption.
    SetT(Image3, (H(shState) - H(Image3)) / 2 + 1);
    SetL(lbState, (W(shState) + 3 * W(sbtLang) - W(lbState)) / 2);
    lbStatus->move((W(shStatus) - W(lbStatus)) / 2, (H(shStatus) - H(lbStatus)) / 2);
    CentreH(lbStep, W(PanelStep));
}

// Step 12: the side margins and the columns between them.
void TfrmMain::PlaceColumns(int margin)
{
    const int formW = width();
    pnLeft->resize(margin, H(pnLeft));
    pnRight->setGeometry(formW - margin, T(pnRight), margin, H(pnRight));   // aligned to the right edge
    SetL(PanelStep, W(pnLeft));
    SetL(PanelSetup, W(pnLeft) + W(PanelStep));
    SetW(PanelSetup, L(pnRight) - W(PanelStep) - W(pnLeft));   // the left margin is 0 unless maximised
    PanelUst->resize(PanelSetup->size());
    SetL(sPanel5, W(pnLeft));
    SetL(sPanel2, formW - W(pnRight) - W(sPanel5));
    SetL(sPanel3, Right(sPanel5));
    SetW(sPanel3, L(sPanel2) - L(sPanel3));
    SetW(sPanel18, W(sPanel3));   // aligned to the top of sPanel3
    SetW(sLabel2, W(sPanel18));
}

// The gauge of the centre column and what hangs on it, from the left of the
// 100 % label: the other percent labels 14 further right, the scale marks
// ending 1 left of the labels' right edge, the gauge 15 right of the marks.
void TfrmMain::PlaceGaugeScale(int percent100Left, int language)
{
    QWidget* const labels[] = {lbPercent10, lbPercent20, lbPercent40, lbPercent60, lbPercent80, lbPercent100};
    QWidget* const marks[] = {imScale1, imScale2, imScale3, imScale4, imScale5};
    StackScale(labels, marks, lbPercent, cZone1);
    SetL(lbPercent100, percent100Left);
    for (QWidget* l : labels)
        if (l != lbPercent100)
            SetL(l, L(lbPercent100) + 14);
    for (QWidget* m : marks)
        RightAt(m, Right(lbPercent10) - 1);
    SetL(lbPercent, L(imScale1) + (W(imScale1) - W(lbPercent)) / 2);
    SetL(cZone1, Right(imScale1) + 15);
    SetL(PaintBox1, L(cZone1));
    Image2->move(L(cZone1), ThresholdLineTop(cZone1));
    SetL(imSlider, L(cZone1) - 3);   // across the gauge, its arrow 3 left of it
    SetT(lbTreshold, T(Image2) - 18 - H(lbTreshold));   // its caption 18 above it
    if (maximised) {
        RightAt(lbTreshold, Right(Image2) - (language == 2 ? 15 : 20));
    } else {
        const int w = W(sPanel3);
        const int shift[5] = {0, 0, 5, -75, 0};
        RightAt(lbTreshold, Share(w, 870) + shift[language]);
    }
    // The caption is drawn right-aligned in its box; its text keeps clear of
    // the gauge, whose bar fills red in alarm.
    const CaptionFit fit = FitCaption(lbTreshold);
    const int textLeft = L(lbTreshold) + QFontMetrics(fit.font).boundingRect(fit.area, fit.flags, fit.text).left();
    if (textLeft < Right(cZone1) + 6)
        SetL(lbTreshold, L(lbTreshold) + Right(cZone1) + 6 - textLeft);
    // The hidden track bar and its buttons, 35 right of the gauge.
    const int right = Right(cZone1) + 35;
    for (QWidget* w : {static_cast<QWidget*>(tbTreshold), static_cast<QWidget*>(btPlus), static_cast<QWidget*>(btMinus)})
        SetL(w, right);
    for (QWidget* w : {static_cast<QWidget*>(btTresUp), static_cast<QWidget*>(btTresDown)})
        SetL(w, right + 30);
}

// The vertical stack of a gauge's percent labels (10 at the gauge's lower
// end, then 60 and 70 apart) and the scale marks on them.
void TfrmMain::StackScale(QWidget* const (&labels)[6], QWidget* const (&marks)[5], QWidget* percentSign,
                          const QWidget* gauge)
{
    SetT(labels[0], Bottom(gauge) - H(labels[0]) / 2 - 10);
    SetT(labels[1], T(labels[0]) - 60);
    for (int i = 2; i < 6; ++i)
        SetT(labels[i], T(labels[i - 1]) - 70);
    SetT(marks[0], Bottom(labels[1]) - 14);
    for (int i = 1; i < 5; ++i)
        SetT(marks[i], Bottom(labels[i + 1]) - 10);
    SetT(percentSign, T(marks[4]) - 10 - H(percentSign));
}

// Top of a threshold line on a gauge: at 2.2 of the gauge's 3 from its
// lower end, computed in floating point and truncated.
int TfrmMain::ThresholdLineTop(const QWidget* gauge)
{
    return static_cast<int>(H(gauge) - H(gauge) * 2.2 / 3 + T(gauge));
}
