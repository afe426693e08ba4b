// veltimagegen OUTDIR
// veltimagegen --icons OUTDIR
//
// Draws every picture the window needs into OUTDIR/image/*.bmp (24-bit BMP)
// and synthesises OUTDIR/Alarm1.wav; with --icons, draws the program's icon
// into OUTDIR/hicolor/<n>x<n>/apps/veltconfig.png for the menu.
// Run at build time; needs no display.
// Exit status 0 on success, 1 on any failure (reason on standard error),
// 2 on a usage error.
#include "alarm.h"
#include "canvas.h"
#include "icon.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QSet>

#include <cstdio>
#include <exception>
#include <stdexcept>

namespace {

// A file name with the exact size its picture must have; savePicture rejects any other size.
struct Expected {
  const char* name;
  int width;
  int height;
};

// Every picture, with its exact size. The CMake list of outputs names the
// same files.
constexpr Expected kExpected[] = {
    {"28flag_russia.bmp", 28, 20},
    {"28flag_great_britain.bmp", 28, 20},
    {"28flag_germany.bmp", 28, 20},
    {"28flag_france.bmp", 28, 20},
    {"28flag_spain.bmp", 28, 20},
    {"28flag_portugal.bmp", 28, 20},
    {"28flag_china.bmp", 28, 20},
    {"28flag_south_korea.bmp", 28, 20},
    {"28flag_czech.bmp", 28, 20},
    {"28flag_serbia.bmp", 28, 20},
    {"28flag_italy.bmp", 28, 20},
    {"flag_croatia.bmp", 28, 20},
    {"flag_sweden.bmp", 28, 20},
    {"28music_on.bmp", 28, 28},
    {"28music_off.bmp", 28, 28},
    {"28about.bmp", 28, 28},
    {"28close.bmp", 28, 28},
    {"28wizard.bmp", 28, 28},
    {"28manual.bmp", 28, 28},
    {"28framelog.bmp", 28, 28},
    {"28history.bmp", 28, 28},
    {"28overview.bmp", 28, 28},
    {"plus.bmp", 16, 16},
    {"minus.bmp", 16, 16},
    {"up.bmp", 16, 16},
    {"down.bmp", 16, 16},
    {"logo.bmp", 140, 38},
    {"slider.bmp", 103, 18},
    {"scale_mark.bmp", 7, 62},
    {"threshold_line.bmp", 72, 7},
    {"ust_scale.bmp", 482, 24},
    {"ust_band.bmp", 482, 18},
    {"ust_slider.bmp", 20, 30},
};

// Every failure throws; main catches it, prints the reason and exits with 1, so the run stops at
// the first error.
[[noreturn]] void fail(const QString& why) { throw std::runtime_error(why.toStdString()); }

// Bits per pixel recorded in a BMP file header (offset 28, little-endian).
int bmpBitsPerPixel(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return -1;
  const QByteArray head = f.read(30);
  // Returns -1 when the file cannot be opened, is shorter than 30 bytes or lacks the "BM"
  // signature.
  if (head.size() < 30 || !head.startsWith("BM")) return -1;
  // Bytes 28 and 29 little-endian; 0x18 then 0x00 give 24.
  return static_cast<unsigned char>(head[28]) | (static_cast<unsigned char>(head[29]) << 8);
}

void savePicture(const QString& dir, const velt::Picture& pic, const Expected& want) {
  // The size is checked before anything is written, so a wrong picture leaves no file behind.
  if (pic.image.width() != want.width || pic.image.height() != want.height)
    fail(QStringLiteral("%1 drawn %2 x %3, expected %4 x %5")
             .arg(pic.name)
             .arg(pic.image.width())
             .arg(pic.image.height())
             .arg(want.width)
             .arg(want.height));
  const QString path = dir + QLatin1Char('/') + pic.name;
  // RGB888 has no alpha, so the BMP is written as 24-bit; the canvas alpha is dropped here.
  const QImage rgb = pic.image.convertToFormat(QImage::Format_RGB888);
  if (rgb.isNull()) fail(QStringLiteral("%1: conversion to RGB888 failed").arg(pic.name));
  if (!rgb.save(path, "BMP")) fail(QStringLiteral("cannot write %1").arg(path));

  // Read it back: right size, 24 bits per pixel.
  const QImage back(path, "BMP");
  if (back.isNull() || back.size() != rgb.size())
    fail(QStringLiteral("%1 does not read back as %2 x %3").arg(path).arg(want.width).arg(want.height));
  // An unreadable header is reported as -1 bits per pixel.
  if (const int bpp = bmpBitsPerPixel(path); bpp != 24)
    fail(QStringLiteral("%1 has %2 bits per pixel, expected 24").arg(path).arg(bpp));
}

void saveFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
    fail(QStringLiteral("cannot create %1: %2").arg(path, f.errorString()));
  // A short write or a failed flush both count as failure, with the device's error text in the
  // message.
  if (f.write(bytes) != bytes.size() || !f.flush())
    fail(QStringLiteral("cannot write %1: %2").arg(path, f.errorString()));
  f.close();
  // close() can still fail on data written out at that point, so the error state is checked once
  // more.
  if (f.error() != QFileDevice::NoError)
    fail(QStringLiteral("cannot write %1: %2").arg(path, f.errorString()));
}

void generate(const QString& outDir) {
  const QString imageDir = QDir(outDir).filePath(QStringLiteral("image"));
  // mkpath also succeeds when the folder already exists.
  if (!QDir().mkpath(imageDir)) fail(QStringLiteral("cannot create folder %1").arg(imageDir));

  velt::Pictures all;
  // All pictures are gathered first, moved out of each part's list, in the order flags, glyphs,
  // meter, logo.
  for (auto part : {velt::drawFlags, velt::drawGlyphs, velt::drawMeter, velt::drawLogo}) {
    velt::Pictures some = part();
    for (velt::Picture& p : some) all.push_back(std::move(p));
  }

  QSet<QString> written;
  for (const velt::Picture& pic : all) {
    const Expected* want = nullptr;
    // A linear search of the table by name; the names in kExpected are all different, so at most
    // one entry matches.
    for (const Expected& e : kExpected)
      if (pic.name == QLatin1String(e.name)) want = &e;
    if (!want) fail(QStringLiteral("%1 is drawn but not in the list of outputs").arg(pic.name));
    // A second picture with the same name is caught before it could overwrite the first file.
    if (written.contains(pic.name)) fail(QStringLiteral("%1 is drawn twice").arg(pic.name));
    savePicture(imageDir, pic, *want);
    written.insert(pic.name);
  }
  // The reverse check: together with the one above it makes the drawn names and the listed names
  // the same set.
  for (const Expected& e : kExpected)
    if (!written.contains(QLatin1String(e.name)))
      fail(QStringLiteral("%1 is listed but never drawn").arg(QLatin1String(e.name)));

  // The sound file is written only after every picture has been saved and checked.
  saveFile(QDir(outDir).filePath(QStringLiteral("Alarm1.wav")), velt::alarmWav());
}

void generateIcons(const QString& outDir) {
  for (const int size : velt::kIconSizes) {
    // A size of 48 gives OUTDIR/hicolor/48x48/apps.
    const QString dir = QStringLiteral("%1/hicolor/%2x%2/apps").arg(outDir).arg(size);
    if (!QDir().mkpath(dir)) fail(QStringLiteral("cannot create folder %1").arg(dir));
    const QString path = dir + QStringLiteral("/veltconfig.png");
    const QImage icon = velt::drawIcon(size);
    if (!icon.save(path, "PNG")) fail(QStringLiteral("cannot write %1").arg(path));
    const QImage back(path, "PNG");
    // PNG keeps the alpha channel, so the read-back also checks that transparency survived the
    // save.
    if (back.size() != QSize(size, size) || !back.hasAlphaChannel())
      fail(QStringLiteral("%1 does not read back as a %2 x %2 picture with transparency").arg(path).arg(size));
  }
}

}  // namespace

int main(int argc, char** argv) {
  // The --icons form is recognised only with exactly three arguments; with two, the single
  // argument is OUTDIR whatever it says.
  const bool icons = argc == 3 && QByteArray(argv[1]) == "--icons";
  // An empty last argument is rejected, so the output folder is never the empty string.
  if ((argc != 2 && !icons) || argv[argc - 1][0] == '\0') {
    std::fprintf(stderr, "usage: veltimagegen OUTDIR\n       veltimagegen --icons OUTDIR\n");
    return 2;
  }
  // No display at build time: the offscreen platform still gives us fonts.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  try {
    if (icons)
      generateIcons(QString::fromLocal8Bit(argv[2]));
    else
      generate(QString::fromLocal8Bit(argv[1]));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "veltimagegen: %s\n", e.what());
    return 1;
  }
  return 0;
}
