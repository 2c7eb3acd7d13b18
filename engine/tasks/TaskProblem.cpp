#include "engine/tasks/TaskProblem.h"

#include "core/AppError.h"
#include "core/Convert.h"
#include "platform/imagebox/edit/PixelOps.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace picbasket {

namespace {

// The limits of the option dialogs that make these tasks.
constexpr int MaxAngle = 360;
constexpr int MaxPercent = 32767;
constexpr int MaxMargin = 800;

std::optional<int64_t> whole(const QString& text) {
    try {
        return cLng(text.trimmed());
    } catch (const AppError&) {
        return std::nullopt;
    }
}

std::optional<bool> truth(const QString& text) {
    try {
        return cBool(text.trimmed());
    } catch (const AppError&) {
        return std::nullopt;
    }
}

QString quoted(const QString& text) {
    return QLatin1Char('"') + text + QLatin1Char('"');
}

QString tooLarge() {
    return QStringLiteral("larger than an image can be (at most %1 pixels a side and %2 "
                          "megapixels)")
        .arg(pixelops::MaxSide)
        .arg(pixelops::MaxPixels / 1'000'000);
}

// A whole number in [low, high], or why the text is none: "what" names it.
QString rangeProblem(const QString& text, int64_t low, int64_t high, const QString& what) {
    const auto value = whole(text);
    if (!value)
        return quoted(text) + QStringLiteral(" is not a number");
    if (*value < low || *value > high)
        return QStringLiteral("%1 is not %2 from %3 to %4").arg(*value).arg(what).arg(low).arg(high);
    return {};
}

QString resizeBySizeProblem(const typTask& t) {
    const auto w = whole(t.Param[2]), h = whole(t.Param[3]);
    if (!w || !h)
        return quoted(!w ? t.Param[2] : t.Param[3]) + QStringLiteral(" is not a number");
    if (*w < 1 || *h < 1)
        return QStringLiteral("%1 x %2 is not a size").arg(*w).arg(*h);
    if (!pixelops::sizeAllowed(*w, *h))
        return QStringLiteral("%1 x %2 is %3").arg(*w).arg(*h).arg(tooLarge());
    return {};
}

QString resizeByPercentProblem(const typTask& t) {
    const auto percent = whole(t.Param[2]);
    if (!percent)
        return quoted(t.Param[2]) + QStringLiteral(" is not a percentage");
    if (*percent < 1 || *percent > MaxPercent)
        return QStringLiteral("%1 % is not a size from 1 to %2 %").arg(*percent).arg(MaxPercent);
    return {};
}

QString resizeProblem(const typTask& t) {
    const auto bySize = truth(t.Param[1]);
    if (!bySize)
        return quoted(t.Param[1]) + QStringLiteral(" says neither by size nor by percentage");
    return *bySize ? resizeBySizeProblem(t) : resizeByPercentProblem(t);
}

QString frameProblem(const typTask& t) {
    const auto colourFrame = whole(t.Param[2]);
    if (!colourFrame || *colourFrame == 0)
        return {};
    return rangeProblem(t.Param[3], 0, MaxMargin, QStringLiteral("a frame size"));
}

QString canvasProblem(const typTask& t) {
    for (int k = 2; k <= 5; ++k) {
        const QString problem = rangeProblem(t.Param[k], 0, MaxMargin, QStringLiteral("a margin"));
        if (!problem.isEmpty())
            return problem;
    }
    return {};
}

// The size a Resize by percent or a Rotate gives, when it is too large.
QString resultProblem(const typTask& t, int width, int height) {
    if (TaskType(t.TaskID) == TaskType::Resize && truth(t.Param[1]) == false) {
        const int64_t percent = *whole(t.Param[2]);
        auto scaled = [percent](int side) {
            return std::max<int64_t>(1, int64_t(roundHalfEven(double(side) * percent / 100.0)));
        };
        if (!pixelops::sizeAllowed(scaled(width), scaled(height)))
            return QStringLiteral("%1 % of %2 x %3 would be %4 x %5 pixels, %6")
                .arg(percent)
                .arg(width)
                .arg(height)
                .arg(scaled(width))
                .arg(scaled(height))
                .arg(tooLarge());
    }
    if (TaskType(t.TaskID) == TaskType::Rotate) {
        const double rad = std::fmod(double(*whole(t.Param[2])), 360.0) * M_PI / 180.0;
        const double c = std::abs(std::cos(rad)), s = std::abs(std::sin(rad));
        const int64_t w = int64_t(std::ceil(width * c + height * s));
        const int64_t h = int64_t(std::ceil(width * s + height * c));
        if (!pixelops::sizeAllowed(w, h))
            return QStringLiteral("the turned image would be %1 x %2 pixels, %3")
                .arg(w)
                .arg(h)
                .arg(tooLarge());
    }
    return {};
}

} // namespace

QString fncStoredTaskProblem(const typTask& t) {
    switch (TaskType(t.TaskID)) {
    case TaskType::Rotate:
        return rangeProblem(t.Param[2], -MaxAngle, MaxAngle, QStringLiteral("an angle"));
    case TaskType::Resize:
        return resizeProblem(t);
    case TaskType::Blur:
    case TaskType::Sharpen:
        return rangeProblem(t.Param[1], 1, 10, QStringLiteral("an amount"));
    case TaskType::Contrast:
    case TaskType::Brightness:
        return rangeProblem(t.Param[1], 0, 100, QStringLiteral("an amount"));
    case TaskType::Canvas:
        return canvasProblem(t);
    case TaskType::Frame:
        return frameProblem(t);
    default:
        return {};
    }
}

QString fncTaskProblemOn(const typTask& task, int imageWidth, int imageHeight) {
    const QString stored = fncStoredTaskProblem(task);
    return stored.isEmpty() ? resultProblem(task, imageWidth, imageHeight) : stored;
}

} // namespace picbasket
