#pragma once
#include <optional>
#include <string>

namespace quillwave::score {

// One figure of a measure, or why these signals have none (too short, silent).
struct Figure {
    std::optional<double> value;
    std::string unavailable; // when there is no value, why: a text of the message table

    static Figure none(std::string why) { return {std::nullopt, std::move(why)}; }
};

} // namespace quillwave::score
