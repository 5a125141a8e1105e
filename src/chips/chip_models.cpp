#include <algorithm>

#include "chips/chip.h"

namespace quillwave::chips {

// Each chip's unit defines its model; a new chip is a file of its own and a line here.
extern const ChipModel kYm2612Model;
extern const ChipModel kSn76489PairModel;

namespace {
const ChipModel* const kModels[] = {&kYm2612Model, &kSn76489PairModel};
} // namespace

std::span<const ChipModel* const> chipModels() { return kModels; }

const ChipModel* findChipModel(std::string_view name)
{
    const auto found = std::find_if(std::begin(kModels), std::end(kModels),
                                    [name](const ChipModel* model) { return model->name == name; });
    return found == std::end(kModels) ? nullptr : *found;
}

} // namespace quillwave::chips
