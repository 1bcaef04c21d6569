#!/usr/bin/env bash
# Renders app/icons/tempril.svg into the PNG sizes of the window icon (app/icons/tempril-SIZE.png) with Qt's SVG
# icon engine. Run it after changing the SVG.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat >"$work/render.cpp" <<'CPP'
#include <QGuiApplication>
#include <QIcon>
#include <QImage>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QIcon icon(QString::fromLocal8Bit(argv[1]));
    for (const int size : {16, 24, 32, 48, 64, 128}) {
        const QImage image = icon.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32);
        // Quality 0: the strongest compression.
        if (image.isNull() || !image.save(QString::fromLocal8Bit(argv[2]) + QStringLiteral("/tempril-%1.png").arg(size), "PNG", 0))
            return 1;
    }
    return 0;
}
CPP
# shellcheck disable=SC2046 # pkg-config's flags are meant to split
g++ -std=c++20 -fPIC "$work/render.cpp" -o "$work/render" $(pkg-config --cflags --libs Qt6Gui)
QT_QPA_PLATFORM=offscreen "$work/render" "$root/app/icons/tempril.svg" "$root/app/icons"
