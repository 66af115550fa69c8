#pragma once

#include "report/report_pictures.h"

#include <QByteArray>
#include <QImage>

namespace vemo {

// The pictures drawn with QPainter on an image: they need a QGuiApplication (the offscreen
// platform will do), never a display.
QImage drawChart(const ChartPicture& chart);
QImage drawBanner(const BannerPicture& banner);

// As PNG bytes; empty when the image could not be encoded.
QByteArray chartPng(const ChartPicture& chart);
QByteArray bannerPng(const BannerPicture& banner);

} // namespace vemo
