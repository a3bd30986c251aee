/*
 * Renders a chart description as one self-contained SVG string and formats game times for axes and
 * tables. A first pass over the points and reference lines finds the value range, from which two
 * small mappings from data to pixels are made. The parts are then appended from back to front:
 * background, title, grid, reference lines, marks, data and legend, and SVG paints later elements
 * over earlier ones. Nothing is kept between calls, so the result depends on the chart alone.
 */
#include "app/bot/SvgPlot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace {

constexpr double kWidth = 760.0, kHeight = 300.0;
// The margins leave room for the labels around a plot area of 760 - 70 - 20 = 670 by 300 - 34 - 42
// = 224.
constexpr double kLeft = 70.0, kRight = 20.0, kTop = 34.0, kBottom = 42.0;

std::string num(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", v);
    return buf;
}

// Escapes the double quote as well, because the results also go into attribute values such as the
// id and the aria-label.
std::string escape(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '&':
                out += "&amp;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// "1.2K", "3M": compact y tick labels.
std::string shortNumber(double v) {
    const double a = std::abs(v);
    char buf[32];
    if (a >= 1e12) {
        std::snprintf(buf, sizeof buf, "%gT", v / 1e12);
    } else if (a >= 1e9) {
        std::snprintf(buf, sizeof buf, "%gB", v / 1e9);
    } else if (a >= 1e6) {
        std::snprintf(buf, sizeof buf, "%gM", v / 1e6);
    } else if (a >= 1e3) {
        std::snprintf(buf, sizeof buf, "%gK", v / 1e3);
    } else {
        std::snprintf(buf, sizeof buf, "%g", v);
    }
    return buf;
}

// A round step that cuts `span` into about `parts` pieces.
double niceStep(double span, int parts) {
    const double raw = span / parts;
    const double mag = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0, 10.0}) {
        if (m * mag >= raw) return m * mag;
    }
    return 10.0 * mag;
}

// Round time ticks: seconds, minutes or hours.
double timeStep(double span) {
    for (double s : {5.0, 10.0, 30.0, 60.0, 120.0, 300.0, 600.0, 900.0, 1800.0, 3600.0, 7200.0,
                     10800.0, 21600.0, 43200.0, 86400.0}) {
        if (span / s <= 8.0) return s;
    }
    return 86400.0 * std::ceil(span / 86400.0 / 8.0);
}

}  // namespace

// Changes unit only at two of the larger one, so short times keep their detail: 90 s stays "90 s",
// 5400 s is "90 min" and 9000 s is "2.5 h".
std::string FormatGameTime(double seconds) {
    char buf[32];
    if (seconds < 120.0) {
        std::snprintf(buf, sizeof buf, "%.0f s", seconds);
    } else if (seconds < 7200.0) {
        std::snprintf(buf, sizeof buf, "%.0f min", seconds / 60.0);
    } else {
        std::snprintf(buf, sizeof buf, "%.1f h", seconds / 3600.0);
    }
    return buf;
}

std::string RenderSvgChart(const SvgChart& chart) {
    // The range starts inverted, so the first usable value sets both ends. A positive xMax from
    // the caller is kept; otherwise it grows with the points.
    double xMax = chart.xMax, yMin = std::numeric_limits<double>::infinity(), yMax = -yMin;
    for (const auto& s : chart.series) {
        for (auto [x, y] : s.points) {
            if (chart.xMax <= 0.0) xMax = std::max(xMax, x);
            // Zero and negative values have no logarithm, so they neither widen the range here nor
            // get drawn below.
            if (chart.logY && y <= 0.0) continue;
            yMin = std::min(yMin, y);
            yMax = std::max(yMax, y);
        }
    }
    // Reference lines widen the range too, so a limit stays visible when the data lies far from
    // it.
    for (const auto& r : chart.refLines) {
        yMin = std::min(yMin, r.first);
        yMax = std::max(yMax, r.first);
    }
    if (xMax <= 0.0) xMax = 1.0;
    // Still inverted means there was no usable value, so an empty chart gets a plain range instead
    // of infinities.
    if (!(yMin <= yMax)) yMin = 0.0, yMax = 1.0;
    double lo, hi;
    if (chart.logY) {
        // Amounts under one coin or second sit on the bottom line.
        lo = std::floor(std::log10(std::max(yMin, 1.0)));
        hi = std::ceil(std::log10(std::max(yMax, 1.0)));
        if (hi <= lo) hi = lo + 1.0;
    } else {
        // A linear axis includes zero and leaves 5% of headroom. With nothing above the bottom it
        // spans one unit, so the height is never zero.
        lo = std::min(0.0, yMin);
        hi = yMax > lo ? yMax * 1.05 : lo + 1.0;
    }
    const double pw = kWidth - kLeft - kRight, ph = kHeight - kTop - kBottom;
    auto X = [&](double x) { return kLeft + pw * std::clamp(x / xMax, 0.0, 1.0); };
    // SVG counts y downwards, hence the 1 - v. On an axis of 10 to 10K, the value 100 is a third
    // of the way up, at 34 + 224 * 2 / 3 = 183.3. Values outside the range are clamped to the
    // plot's edge, and the floor of 1e-3 keeps the logarithm defined.
    auto Y = [&](double y) {
        const double v =
            chart.logY ? (std::log10(std::max(y, 1e-3)) - lo) / (hi - lo) : (y - lo) / (hi - lo);
        return kTop + ph * (1.0 - std::clamp(v, 0.0, 1.0));
    };

    std::string o;
    o.reserve(64 * 1024);
    o += "<svg class=\"plot\" id=\"" + escape(chart.id) + "\" ";
    o += "width=\"" + num(kWidth) + "\" height=\"" + num(kHeight) + "\" viewBox=\"0 0 " +
         num(kWidth) + " " + num(kHeight) + "\" role=\"img\" aria-label=\"" + escape(chart.title) +
         "\">\n";
    o += "<rect width=\"100%\" height=\"100%\" fill=\"#fff\"/>\n";
    o += "<text x=\"" + num(kLeft) + "\" y=\"20\" font-size=\"15\" font-weight=\"bold\">" +
         escape(chart.title) + "</text>\n";
    // Axes and ticks.
    o += "<g class=\"axes\" stroke=\"#999\" fill=\"none\"><rect x=\"" + num(kLeft) + "\" y=\"" +
         num(kTop) + "\" width=\"" + num(pw) + "\" height=\"" + num(ph) + "\"/></g>\n";
    o += "<g class=\"ticks\" font-size=\"11\" fill=\"#333\">\n";
    const double ts = timeStep(xMax);
    // The tolerance keeps a tick that falls exactly on the right edge from being lost to rounding.
    for (double t = 0.0; t <= xMax + 1e-9; t += ts) {
        o += "<line x1=\"" + num(X(t)) + "\" x2=\"" + num(X(t)) + "\" y1=\"" + num(kTop) +
             "\" y2=\"" + num(kTop + ph) + "\" stroke=\"#eee\"/>";
        o += "<text x=\"" + num(X(t)) + "\" y=\"" + num(kTop + ph + 15) +
             "\" text-anchor=\"middle\">" + FormatGameTime(t) + "</text>\n";
    }
    if (chart.logY) {
        // Above eight decades only every second one gets a line, so the labels do not crowd.
        const int step = hi - lo > 8 ? 2 : 1;
        for (int e = static_cast<int>(lo); e <= static_cast<int>(hi); e += step) {
            const double y = Y(std::pow(10.0, e));
            o += "<line x1=\"" + num(kLeft) + "\" x2=\"" + num(kLeft + pw) + "\" y1=\"" + num(y) +
                 "\" y2=\"" + num(y) + "\" stroke=\"#eee\"/>";
            o += "<text x=\"" + num(kLeft - 6) + "\" y=\"" + num(y + 4) +
                 "\" text-anchor=\"end\">" + shortNumber(std::pow(10.0, e)) + "</text>\n";
        }
    } else {
        const double step = niceStep(hi - lo, 5);
        // Starts at the first multiple of the step at or above the bottom, so the labels are round
        // numbers even if the axis begins below zero.
        for (double v = std::ceil(lo / step) * step; v <= hi + 1e-9; v += step) {
            o += "<line x1=\"" + num(kLeft) + "\" x2=\"" + num(kLeft + pw) + "\" y1=\"" +
                 num(Y(v)) + "\" y2=\"" + num(Y(v)) + "\" stroke=\"#eee\"/>";
            o += "<text x=\"" + num(kLeft - 6) + "\" y=\"" + num(Y(v) + 4) +
                 "\" text-anchor=\"end\">" + shortNumber(v) + "</text>\n";
        }
    }
    o += "<text x=\"" + num(kLeft + pw / 2) + "\" y=\"" + num(kHeight - 6) +
         "\" text-anchor=\"middle\">game time</text>\n";
    o += "<text transform=\"translate(14 " + num(kTop + ph / 2) +
         ") rotate(-90)\" text-anchor=\"middle\">" + escape(chart.yLabel) + "</text>\n";
    o += "</g>\n";
    for (const auto& r : chart.refLines) {
        o += "<line x1=\"" + num(kLeft) + "\" x2=\"" + num(kLeft + pw) + "\" y1=\"" +
             num(Y(r.first)) + "\" y2=\"" + num(Y(r.first)) +
             "\" stroke=\"#c00\" stroke-dasharray=\"6 4\"/>";
        o += "<text x=\"" + num(kLeft + pw - 4) + "\" y=\"" + num(Y(r.first) - 4) +
             "\" text-anchor=\"end\" font-size=\"11\" fill=\"#c00\">" + escape(r.second) +
             "</text>\n";
    }
    for (const auto& m : chart.xMarks) {
        o += "<line class=\"mark\" x1=\"" + num(X(m.first)) + "\" x2=\"" + num(X(m.first)) +
             "\" y1=\"" + num(kTop) + "\" y2=\"" + num(kTop + ph) +
             "\" stroke=\"#b8860b\" stroke-dasharray=\"3 3\"/>";
        // At the foot of the plot, clear of the legend.
        o += "<text x=\"" + num(X(m.first) + 3) + "\" y=\"" + num(kTop + ph - 4) +
             "\" font-size=\"11\" fill=\"#b8860b\">" + escape(m.second) + "</text>\n";
    }
    // The data.
    o += "<g class=\"data\">\n";
    // The page's script finds this group by its class and measures its box to decide whether a
    // plot was drawn, so the class name and the script belong together.
    for (const auto& s : chart.series) {
        if (s.points.empty()) continue;
        if (s.style == SvgSeries::Style::Points) {
            o += "<g fill=\"" + s.color + "\">";
            for (auto [x, y] : s.points) {
                if (chart.logY && y <= 0.0) continue;
                o += "<circle cx=\"" + num(X(x)) + "\" cy=\"" + num(Y(y)) + "\" r=\"2.5\"/>";
            }
            o += "</g>\n";
            continue;
        }
        o += "<polyline fill=\"none\" stroke-width=\"1.6\" stroke=\"" + s.color + "\" points=\"";
        double lastY = 0.0;
        bool first = true;
        for (auto [x, y] : s.points) {
            if (chart.logY && y <= 0.0) continue;
            // A step first runs level at the old height to the new time and then jumps: (0, 0) and
            // (60, 1) are drawn as (0, 0), (60, 0), (60, 1). The first point has no earlier height
            // to carry on.
            if (s.style == SvgSeries::Style::Step && !first) {
                o += num(X(x)) + "," + num(Y(lastY)) + " ";
            }
            o += num(X(x)) + "," + num(Y(y)) + " ";
            lastY = y;
            first = false;
        }
        o += "\"/>\n";
    }
    o += "</g>\n";
    // Legend.
    double lx = kLeft + 8;
    for (const auto& s : chart.series) {
        o += "<rect x=\"" + num(lx) + "\" y=\"" + num(kTop + 6) +
             "\" width=\"12\" height=\"4\" fill=\"" + s.color + "\"/>";
        o += "<text x=\"" + num(lx + 16) + "\" y=\"" + num(kTop + 12) + "\" font-size=\"11\">" +
             escape(s.name) + "</text>\n";
        // The width of a name is estimated at 6.5 pixels per byte, since text cannot be measured
        // here: "balance" moves the next entry by 24 + 45.5 = 69.5. A series without points still
        // gets its entry.
        lx += 24.0 + 6.5 * static_cast<double>(s.name.size());
    }
    o += "</svg>\n";
    return o;
}
