// Pictures for buttons and labels, and where data files are looked for.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

#include "platform/Glyph.h"
#include "tests/platform/QtPrinters.h"

namespace {

// Each test gets a fresh temporary folder holding a 24x16 BMP of one colour, and a button already
// showing an 8x8 red icon, so whether a load changed the button shows in the icon's cache key and
// size.
class GlyphTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QImage image(24, 16, QImage::Format_RGB32);
        image.fill(QColor(0x5b, 0x70, 0x88));
        picture = dir.filePath("search.bmp");
        ASSERT_TRUE(image.save(picture, "BMP"));
        QImage old(8, 8, QImage::Format_RGB32);
        old.fill(Qt::red);
        button.setIcon(QIcon(QPixmap::fromImage(old)));
        button.setIconSize(QSize(8, 8));
        // cacheKey changes when the icon is replaced, so comparing with this value shows whether a
        // load touched the button.
        oldIcon = button.icon().cacheKey();
    }
    // Writes raw bytes to a file in the temporary folder and returns its full path, for files that
    // are not valid pictures.
    QString Put(const char* name, const QByteArray& bytes)
    {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    }

    QTemporaryDir dir;
    QString picture;
    QPushButton button;
    qint64 oldIcon = 0;
};

TEST_F(GlyphTest, PictureBecomesTheIconAtItsOwnSize)
{
    QString error = "untouched";
    ASSERT_TRUE(LoadGlyph(&button, picture, &error));
    // The icon size follows the picture's own 24x16, replacing the 8x8 set in SetUp.
    EXPECT_EQ(button.iconSize(), QSize(24, 16));
    EXPECT_NE(button.icon().cacheKey(), oldIcon);
    const QImage shown = button.icon().pixmap(QSize(24, 16)).toImage();
    // Pixel (12, 8) lies inside the picture and must keep the fill colour.
    EXPECT_EQ(shown.pixelColor(12, 8), QColor(0x5b, 0x70, 0x88));

    QLabel label;
    // A null error pointer is accepted when the caller needs no message.
    ASSERT_TRUE(LoadPicture(&label, picture, nullptr));
    EXPECT_EQ(label.pixmap().size(), QSize(24, 16));
}

// A transparent label's picture shows through where it has the colour of its
// lower left pixel (the slider over its gauge); an ordinary one is opaque.
TEST_F(GlyphTest, TransparentPictureShowsThroughItsBackgroundColour)
{
    // A 20x10 picture of a light fill with one dark row at y = 4; its lower left pixel (0, 9) has
    // the fill colour, so that is the colour made transparent.
    QImage image(20, 10, QImage::Format_RGB32);
    image.fill(QColor(0xe4, 0xe8, 0xec));
    for (int x = 0; x < 20; ++x)
        image.setPixelColor(x, 4, QColor(0x30, 0x40, 0x50));   // the line
    const QString path = dir.filePath("slider.bmp");
    ASSERT_TRUE(image.save(path, "BMP"));
    for (const bool transparent : {true, false}) {
        SCOPED_TRACE(transparent);
        QLabel label;
        label.setProperty("transparent", transparent);
        ASSERT_TRUE(LoadPicture(&label, path, nullptr));
        const QImage shown = label.pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
        // Rows 0 and 9 have the fill colour, so alpha is 0 on a transparent label and 255 on an
        // ordinary one; row 4 is the line and stays opaque with its colour unchanged either way.
        EXPECT_EQ(qAlpha(shown.pixel(5, 0)), transparent ? 0 : 255);
        EXPECT_EQ(qAlpha(shown.pixel(5, 9)), transparent ? 0 : 255);
        EXPECT_EQ(qAlpha(shown.pixel(5, 4)), 255);
        EXPECT_EQ(QColor(shown.pixel(5, 4)), QColor(0x30, 0x40, 0x50));
    }
}

TEST_F(GlyphTest, FailureNamesThePathAndKeepsTheButton)
{
    struct Case {
        const char* name;
        QString path;
        QString message;
    };
    // The subfolder does not exist, and its non-ASCII name also checks that such a path comes
    // through into the message intact.
    const QString missing = dir.filePath("нет/search.bmp");
    const QString garbage = Put("garbage.bmp", "this is not a picture");
    const Case cases[] = {
        {"missing file", missing,
         QStringLiteral("Cannot open file \"%1\". No such file or directory").arg(missing)},
        {"not a picture", garbage, QStringLiteral("\"%1\" is not a valid picture").arg(garbage)},
        {"a directory", dir.path(), QStringLiteral("Cannot open file \"%1\".").arg(dir.path())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        // Each failure must fill in the error and leave the button's icon and its 8x8 size as they
        // were; the call with nullptr checks that failure is still reported without a message.
        EXPECT_FALSE(LoadGlyph(&button, c.path, &error));
        EXPECT_TRUE(error.startsWith(c.message)) << error.toStdString();
        EXPECT_EQ(button.icon().cacheKey(), oldIcon);
        EXPECT_EQ(button.iconSize(), QSize(8, 8));
        EXPECT_FALSE(LoadGlyph(&button, c.path, nullptr));

        QLabel label("caption");
        error.clear();
        EXPECT_FALSE(LoadPicture(&label, c.path, &error));
        EXPECT_TRUE(error.startsWith(c.message)) << error.toStdString();
        // A failed load leaves the label's text in place.
        EXPECT_EQ(label.text(), QStringLiteral("caption"));
    }
}

// DataPath looks in the current directory, then beside the executable.
class DataPathTest : public testing::Test {
protected:
    // Moves into an empty temporary directory so the current-directory lookup sees only what the
    // test creates; TearDown returns to the previous one.
    void SetUp() override
    {
        ASSERT_TRUE(cwd.isValid());
        previous = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(cwd.path()));
        exeData = QCoreApplication::applicationDirPath() + "/data";
        // The data folder beside the executable is removed in TearDown only if this test created
        // it.
        createdExeData = !QDir(exeData).exists();
        // The subfolder's name carries the process id, so runs at the same time and any real data
        // under that folder do not collide.
        ASSERT_TRUE(QDir().mkpath(exeData + "/" + name));
    }
    void TearDown() override
    {
        QDir::setCurrent(previous);
        QDir(exeData + "/" + name).removeRecursively();
        if (createdExeData)
            QDir().rmdir(exeData);
    }
    static bool Touch(const QString& path)
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        return f.open(QIODevice::WriteOnly);
    }

    QTemporaryDir cwd;
    QString previous;
    QString exeData;
    bool createdExeData = false;
    // A folder of our own under <executable's dir>/data, removed afterwards.
    const QString name = "platform_tests_" + QString::number(QCoreApplication::applicationPid());
};

TEST_F(DataPathTest, CurrentDirectoryFirstThenBesideTheExecutable)
{
    const QString rel = name + "/images/logo.bmp";
    const QString beside = exeData + "/" + rel;

    // Nowhere: the relative path, so an error message names it.
    EXPECT_EQ(DataPath(rel), rel);
    // Backslashes become slashes even when nothing is found.
    EXPECT_EQ(DataPath(name + "\\images\\logo.bmp"), rel);

    ASSERT_TRUE(Touch(beside));
    // With the file only beside the executable, the full path there is returned, for either
    // separator.
    EXPECT_EQ(DataPath(rel), beside);
    EXPECT_EQ(DataPath(name + "\\images\\logo.bmp"), beside);

    ASSERT_TRUE(Touch(cwd.filePath(rel)));
    // Once the same relative path also exists in the current directory, that one wins and comes
    // back unchanged.
    EXPECT_EQ(DataPath(rel), rel);

    // An absolute path that exists is returned as given.
    EXPECT_EQ(DataPath(cwd.filePath(rel)), cwd.filePath(rel));
}

}  // namespace
