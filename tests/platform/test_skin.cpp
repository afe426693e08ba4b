// The skin: its style sheet, sections taking effect at once, and the hover
// look of push buttons.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QEnterEvent>
#include <QFrame>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

#include "platform/Colors.h"
#include "platform/Skin.h"
#include "platform/StatusBar.h"
#include "tests/platform/QtPrinters.h"

namespace {

QStringList gWarnings;
void Collect(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    // The offscreen platform's own notice is not about us.
    if (type != QtDebugMsg && type != QtInfoMsg && !text.contains(QLatin1String("propagateSizeHints")))
        gWarnings.append(text);
}

// A window carrying the skin's style sheet, so that nothing leaks into other
// tests through the application's style sheet.
class SkinTest : public testing::Test {
protected:
    void SetUp() override
    {
        window.setStyleSheet(SkinStyleSheet());
        SetSkinSection(&window, "FORM");
        window.resize(400, 400);
    }
    template <class W>
    W* Add(const char* section)
    {
        auto* w = new W(&window);
        layout->addWidget(w);
        SetSkinSection(w, section);
        return w;
    }
    static QColor At(QWidget* w, QPoint p) { return w->grab().toImage().pixelColor(p); }
    static QColor TopMiddle(QWidget* w) { return At(w, QPoint(w->width() / 2, 0)); }

    QWidget window;
    QVBoxLayout* layout = new QVBoxLayout(&window);
};

TEST_F(SkinTest, StyleSheetParsesForEverySection)
{
    gWarnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(Collect);
    Add<QFrame>("PANEL");
    Add<QFrame>("PANEL_LOW");
    Add<QPushButton>("SCROLLSLIDERH")->setText("Поиск");
    Add<QPushButton>("UPDOWNBTN")->setEnabled(false);
    Add<QToolButton>("SPEEDBUTTON");
    Add<QLineEdit>("EDIT");
    Add<QComboBox>("COMBOBOX")->addItems({"COM1", "COM3"});
    Add<QProgressBar>("GAUGE")->setValue(40);
    Add<QSlider>("TRACKBAR")->setOrientation(Qt::Horizontal);
    auto* bar = new TStatusBar({100, 100}, &window);
    layout->addWidget(bar);
    window.show();
    const QImage shot = window.grab().toImage();
    qInstallMessageHandler(previous);
    EXPECT_FALSE(shot.isNull());
    EXPECT_EQ(gWarnings, QStringList());
    EXPECT_EQ(SkinSection(bar), QStringLiteral("STATUSBAR"));
}

TEST_F(SkinTest, EditBackgroundIsTheStoredF2F2F2)
{
    QLineEdit* edit = Add<QLineEdit>("EDIT");
    window.show();
    EXPECT_EQ(At(edit, QPoint(edit->width() - 5, edit->height() / 2)), ToQColor(15921906));
}

TEST_F(SkinTest, SectionChangeTakesEffectAtOnce)
{
    QPushButton* button = Add<QPushButton>("SCROLLSLIDERH");
    button->setText("OK");
    window.show();
    const QColor normal = TopMiddle(button);
    SetSkinSection(button, "UPDOWNBTN");
    EXPECT_EQ(SkinSection(button), QStringLiteral("UPDOWNBTN"));
    const QColor hover = TopMiddle(button);
    EXPECT_NE(hover, normal);
    EXPECT_GT(hover.hslSaturation(), normal.hslSaturation()) << "the hover border is the blue-grey accent";
    SetSkinSection(button, "SCROLLSLIDERH");
    EXPECT_EQ(TopMiddle(button), normal);
    SetSkinSection(nullptr, "PANEL");  // ignored
    EXPECT_EQ(SkinSection(nullptr), QString());
}

TEST_F(SkinTest, HoverSwitchesTheButtonSectionAndNothingElse)
{
    struct Case {
        bool enabled;
        const char* caption;
    };
    for (const Case c : {Case{true, "Поиск"}, Case{false, "Запись"}}) {
        SCOPED_TRACE(c.caption);
        auto button = std::make_unique<QPushButton>(QString::fromUtf8(c.caption), &window);
        layout->addWidget(button.get());
        button->setEnabled(c.enabled);
        HoverSkin::Attach(button.get());
        HoverSkin::Attach(button.get());  // a second attach adds nothing
        EXPECT_EQ(SkinSection(button.get()), QStringLiteral("SCROLLSLIDERH"));
        window.show();
        const QColor normal = TopMiddle(button.get());

        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), button->mapToGlobal(QPointF(5, 5)));
        QCoreApplication::sendEvent(button.get(), &enter);
        EXPECT_EQ(SkinSection(button.get()), QStringLiteral("UPDOWNBTN"));
        if (c.enabled) {
            EXPECT_NE(TopMiddle(button.get()), normal);
        }
        EXPECT_EQ(button->text(), QString::fromUtf8(c.caption));
        EXPECT_EQ(button->isEnabled(), c.enabled);

        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(button.get(), &leave);
        EXPECT_EQ(SkinSection(button.get()), QStringLiteral("SCROLLSLIDERH"));
        EXPECT_EQ(TopMiddle(button.get()), normal);
        EXPECT_EQ(button->text(), QString::fromUtf8(c.caption));
        EXPECT_EQ(button->isEnabled(), c.enabled);
    }
}

}  // namespace
