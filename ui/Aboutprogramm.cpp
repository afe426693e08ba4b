/*
 * Builds the About dialog from fixed pixel places, fills in its language texts, and routes its
 * link clicks to the system shell. The constructor creates every widget and wires its clicks but
 * leaves most texts empty. FillAndArrange then sets those texts and recentres the rows, which
 * depends on the widgets already existing and on the texts already being set. ShowAboutBox runs
 * construct, fill and exec in that order.
 */
#include "ui/Aboutprogramm.h"

#include <algorithm>

#include "platform/Colors.h"
#include "platform/Dialogs.h"
#include "platform/Glyph.h"
#include "ui/Maker.h"
#include "ui/Texts.h"

namespace {

// Each widget is parented to parent, so Qt deletes it along with the dialog. A caption is set only
// for non-empty text; rows left blank get their text later in FillAndArrange.
template <typename Kind>
Kind* Add(QWidget* parent, const char* name, int l, int t, int w, int h, const QString& text = {})
{
    auto* c = new Kind(parent);
    c->setObjectName(name);
    c->setGeometry(l, t, w, h);
    if (!text.isEmpty())
        SetCaption(c, text);
    return c;
}

// Gives a label the blue text and hand cursor of a link. The click itself is connected in the
// constructor through TsLabel::clicked.
void MakeLink(TsLabel* label)
{
    label->setStyleSheet("color: #1f5fbf;");
    label->setCursor(Qt::PointingHandCursor);
}

} // namespace

TfrmAbout::TfrmAbout(QWidget* parent) : QDialog(parent)
{
    setObjectName("frmAbout");
    // The panel below fills exactly this fixed 344×399 area, so its width is the one
    // FillAndArrange centres against.
    setFixedSize(344, 399);
    QFont font("DejaVu Sans");
    font.setPixelSize(11);
    setFont(font);
    sPanel1 = Add<TsPanel>(this, "sPanel1", 0, 0, 344, 399);

    lbPO = Add<TsLabel>(sPanel1, "lbPO", 0, 14, 300, 22);
    // A copy of the 11 px dialog font, so only the title row is 16 px bold.
    QFont title = font;
    title.setPixelSize(16);
    title.setBold(true);
    lbPO->setFont(title);
    lbPO->setAlignment(Qt::AlignCenter);
    // The left value 0 is not final: FillAndArrange moves this 120 px row to (344 − 120) / 2 =
    // 112.
    lbVersion = Add<TsLabel>(sPanel1, "lbVersion", 0, 38, 120, 16, "v 1.05 (beta)");
    lbVersion->setAlignment(Qt::AlignCenter);
    lbDescription = Add<TsLabel>(sPanel1, "lbDescription", 22, 56, 300, 85);
    lbDescription->setAlignment(Qt::AlignCenter);
    lbDescription->setWordWrap(true);
    sBevel1 = Add<TsBevel>(sPanel1, "sBevel1", 22, 142, 300, 2);
    imLogo = Add<TImage>(sPanel1, "imLogo", 102, 152, 140, 38);
    imLogo->setScaledContents(true);
    imLogo->setCursor(Qt::PointingHandCursor);
    LoadPicture(imLogo, DataPath("image/logo.bmp"), nullptr);

    // lbSite and lbPhone get their text from FillAndArrange, while lbEmail keeps the fixed
    // "E-mail".
    lbSite = Add<TsLabel>(sPanel1, "lbSite", 70, 208, 80, 16);
    lbSite2 = Add<TsLabel>(sPanel1, "lbSite2", 150, 208, 180, 16, maker::WebsiteShown);
    lbEmail = Add<TsLabel>(sPanel1, "lbEmail", 70, 232, 80, 16, "E-mail");
    lbEmail2 = Add<TsLabel>(sPanel1, "lbEmail2", 150, 232, 180, 16, maker::Email);
    lbPhone = Add<TsLabel>(sPanel1, "lbPhone", 70, 256, 80, 16);
    lbPhone2 = Add<TsLabel>(sPanel1, "lbPhone2", 150, 256, 180, 16, maker::Phone);
    lbError = Add<TsLabel>(sPanel1, "lbError", 0, 282, 320, 30);
    lbError->setAlignment(Qt::AlignCenter);
    lbError->setWordWrap(true);
    // Only the value rows and the error line look clickable. The caption rows lbSite, lbEmail and
    // lbPhone stay plain.
    for (auto* link : {lbSite2, lbEmail2, lbError})
        MakeLink(link);
    sBevel2 = Add<TsBevel>(sPanel1, "sBevel2", 22, 320, 300, 2);
    // The caption literal holds non-ASCII letters, so it is decoded as UTF-8 explicitly.
    btAboutOK = Add<TsButton>(sPanel1, "btAboutOK", 112, 340, 120, 40, QString::fromUtf8("ОК"));

    // Each lambda has this as its context object, so the connection ends when the dialog is
    // destroyed.
    connect(lbSite2, &TsLabel::clicked, this, [this] { lbSite2Click(); });
    connect(lbEmail2, &TsLabel::clicked, this, [this] { lbEmail2Click(); });
    connect(lbError, &TsLabel::clicked, this, [this] { lbErrorClick(); });
    connect(btAboutOK, &QAbstractButton::clicked, this, [this] { btAboutOKClick(); });
}

void TfrmAbout::FillAndArrange()
{
    setWindowTitle(msgAboutTitle);
    SetCaption(lbDescription, msgAboutText);
    lbSite->setText(msgAboutWebsite);
    lbPhone->setText(msgAboutPhone);
    lbError->setText(msgAboutReportError);
    lbPO->setText(msgAboutProgramName);
    // Single-line rows take the width of their text, so that centring shows them whole.
    lbPO->resize(std::max(lbPO->sizeHint().width(), 100), lbPO->height());
    // Each listed control gets x = (w − width) / 2 and keeps its y. For example, imLogo at 140 px
    // goes to (344 − 140) / 2 = 102, and a bevel at 300 px goes to 22.
    const int w = sPanel1->width();
    for (QWidget* c : {static_cast<QWidget*>(lbPO), static_cast<QWidget*>(lbVersion),
                       static_cast<QWidget*>(lbDescription), static_cast<QWidget*>(lbPO),
                       static_cast<QWidget*>(sBevel1), static_cast<QWidget*>(sBevel2),
                       static_cast<QWidget*>(lbError), static_cast<QWidget*>(imLogo)})
        c->move((w - c->width()) / 2, c->y());
}

void TfrmAbout::lbSite2Click()
{
    shell().Open(maker::Website);
}

void TfrmAbout::lbEmail2Click()
{
    shell().Open(QString("mailto:") + maker::Email);
}

// Uses the same mailto address as the E-mail row.
void TfrmAbout::lbErrorClick()
{
    shell().Open(QString("mailto:") + maker::Email);
}

void TfrmAbout::btAboutOKClick()
{
    // Ends the modal loop started by exec in ShowAboutBox, with the Accepted result.
    accept();
}

void ShowAboutBox(QWidget* parent)
{
    // The dialog lives on the stack, and exec blocks until it closes. On return the dialog and all
    // its child widgets are destroyed.
    TfrmAbout about(parent);
    about.FillAndArrange();
    about.exec();
}

void OpenMakerWebsite()
{
    // Opens maker::Website, not maker::WebsiteShown, which is only the text lbSite2 displays.
    shell().Open(maker::Website);
}
