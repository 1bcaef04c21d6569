#!/usr/bin/env bash
# Renders app/icons/tempril.svg into the sizes of the window icon with Qt's SVG icon engine, as raw pixels
# (app/icons/tempril-SIZE.rgba: rows from the top, four bytes a pixel in the order red, green, blue, alpha, not
# premultiplied). Raw pixels need no image decoder at the start. Run it after changing the SVG.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat >"$work/render.cpp" <<'CPP'
#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QIcon icon(QString::fromLocal8Bit(argv[1]));
    for (const int size : {16, 24, 32, 48, 64, 128}) {
        const QImage image = icon.pixmap(size).toImage().convertToFormat(QImage::Format_RGBA8888);
        QFile file(QString::fromLocal8Bit(argv[2]) + QStringLiteral("/tempril-%1.rgba").arg(size));
        if (image.isNull() || image.width() != size || !file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 1;
        for (int row = 0; row < image.height(); ++row)
            if (file.write(reinterpret_cast<const char*>(image.constScanLine(row)), qint64{size} * 4) != qint64{size} * 4)
                return 1;
    }
    return 0;
}
CPP
# shellcheck disable=SC2046 # pkg-config's flags are meant to split
g++ -std=c++20 -fPIC "$work/render.cpp" -o "$work/render" $(pkg-config --cflags --libs Qt6Gui)
QT_QPA_PLATFORM=offscreen "$work/render" "$root/app/icons/tempril.svg" "$root/app/icons"
