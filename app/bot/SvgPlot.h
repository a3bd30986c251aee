#pragma once
// Small SVG charts for the economy report: time on x, one or more series on y (linear or
// log scale), axes with round ticks, a legend, optional horizontal reference lines.
// The drawn data sits in a group of class "data", which the report page checks once loaded.
#include <string>
#include <utility>
#include <vector>

struct SvgSeries {
    enum class Style { Line, Step, Points };
    std::string name;
    std::string color;
    Style style = Style::Line;
    std::vector<std::pair<double, double>> points;  // (x, y), x ascending
};

struct SvgChart {
    std::string id;
    std::string title;
    std::string yLabel;
    bool logY = false;
    double xMax = 0.0;  // 0: from the data
    std::vector<SvgSeries> series;
    std::vector<std::pair<double, std::string>> refLines;  // y and its label
    std::vector<std::pair<double, std::string>> xMarks;    // x and its label (a franchise)
};

// The chart as an <svg> element, 760 x 300 px.
std::string RenderSvgChart(const SvgChart& chart);

// "45 s", "12 min", "3.5 h": a game-time span for axes and tables.
std::string FormatGameTime(double seconds);
