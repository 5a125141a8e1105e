#include "draw/spectrogram_image.h"

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace quillwave::draw {
namespace {

// What one pixel shows along an axis whose cells are centred on whole numbers: the strongest
// of the cells `first` to `last` when it spans whole cells, else `first` and `first + 1`
// mixed by `weight`.
struct Span {
    bool gathers = false;
    int first = 0;
    int last = -1;
    float weight = 0.0f;
};

// Pixel p covers [start + p * step, start + (p + 1) * step) in cell units.
std::vector<Span> spans(double start, double step, int pixels)
{
    std::vector<Span> result(static_cast<std::size_t>(pixels));
    for (int p = 0; p < pixels; ++p) {
        Span& s = result[static_cast<std::size_t>(p)];
        const double low = start + p * step;
        const double high = low + step;
        if (step >= 1.0) {
            s.gathers = true;
            s.first = static_cast<int>(std::ceil(low));
            s.last = static_cast<int>(std::ceil(high)) - 1;
        } else {
            const double middle = (low + high) / 2.0;
            const double below = std::floor(middle);
            s.first = static_cast<int>(below);
            s.weight = static_cast<float>(middle - below);
        }
    }
    return result;
}

template <typename Cell>
float pick(const Span& s, const Cell& cell)
{
    if (!s.gathers)
        return cell(s.first) * (1.0f - s.weight) + cell(s.first + 1) * s.weight;
    float value = 0.0f;
    for (int i = s.first; i <= s.last; ++i)
        value = std::max(value, cell(i));
    return value;
}

} // namespace

QImage spectrogramImage(const Spectrogram& spectrogram, const DecibelRange& range, double first, double last,
                        QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    if (image.isNull())
        return image;
    const std::array<QRgb, 256> colours = cellColours(range);
    const int width = size.width();
    const int height = size.height();
    constexpr int rows = Spectrogram::kRows;
    const int columns = spectrogram.columns;

    // Column c is centred on (c + 0.5) * kColumnSeconds; row r on height (r + 0.5) / kRows.
    const std::vector<Span> across =
        spans(first / Spectrogram::kColumnSeconds - 0.5, (last - first) / Spectrogram::kColumnSeconds / width, width);
    const std::vector<Span> up = spans(-0.5, double(rows) / height, height);

    tbb::parallel_for(tbb::blocked_range<int>(0, width, 16), [&](const tbb::blocked_range<int>& pixels) {
        std::vector<float> column(rows);
        for (int x = pixels.begin(); x < pixels.end(); ++x) {
            const Span& s = across[static_cast<std::size_t>(x)];
            for (int r = 0; r < rows; ++r) {
                // Before and after the recording is silence.
                column[static_cast<std::size_t>(r)] =
                    pick(s, [&](int c) { return c >= 0 && c < columns ? float(spectrogram.cell(c, r)) : 0.0f; });
            }
            for (int y = 0; y < height; ++y) {
                // Pixel rows run top down, spectrogram rows bottom up; the edge rows extend.
                const float value = pick(up[static_cast<std::size_t>(height - 1 - y)], [&](int r) {
                    return column[static_cast<std::size_t>(std::clamp(r, 0, rows - 1))];
                });
                reinterpret_cast<QRgb*>(image.scanLine(y))[x] =
                    colours[static_cast<std::size_t>(std::clamp(std::lround(value), 0L, 255L))];
            }
        }
    });
    return image;
}

} // namespace quillwave::draw
