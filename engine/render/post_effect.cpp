/*
 * Keeps a fragment program with its typed parameters and takes a fresh version number for each
 * accepted change. The defaults given at construction fix which names exist and what type each
 * holds; later calls replace values but neither add names nor alter types.
 */
#include "engine/render/post_effect.hpp"

#include <atomic>

#include "engine/core/log.hpp"

namespace sb {

namespace {
// One count for every effect, so an effect made where a freed one lay never shares its version.
uint64_t next_post_effect_version() {
    static std::atomic<uint64_t> last{0};
    // The count starts at 1, so no constructed effect carries version 0.
    return ++last;
}
}  // namespace

PostEffect::PostEffect(std::string name, std::string fragment_source,
                       std::map<std::string, ShaderValue> defaults)
    : name_(std::move(name)),
      source_(std::move(fragment_source)),
      params_(std::move(defaults)),
      version_(next_post_effect_version()) {}

PostEffect PostEffect::pass_through() {
    PostEffect copy("pass_through", R"(
void main() {
    frag_color = picture(uv);
}
)");
    // The source does not read u_time, so time alone never changes the picture.
    copy.animated = false;
    return copy;
}

bool PostEffect::set_shader_parameter(const std::string& param, ShaderValue value) {
    auto it = params_.find(param);
    if (it == params_.end()) {
        log::error("post-effect " + name_ + ": no parameter named \"" + param + "\"");
        return false;
    }
    // index() compares the held types: an int 2 given to a float parameter becomes 2.0f, while a
    // float given to an int parameter is refused.
    if (it->second.index() != value.index()) {
        // Whole numbers given for a real parameter are what a script means; take them.
        if (std::holds_alternative<float>(it->second) && std::holds_alternative<int>(value)) {
            value = static_cast<float>(std::get<int>(value));
        } else {
            log::error("post-effect " + name_ + ": parameter \"" + param + "\" has another type");
            return false;
        }
    }
    it->second = value;
    // Taken even when the new value equals the old one.
    version_ = next_post_effect_version();
    return true;
}

std::optional<ShaderValue> PostEffect::get_shader_parameter(const std::string& param) const {
    auto it = params_.find(param);
    if (it == params_.end()) return std::nullopt;
    return it->second;
}

float PostEffect::get_float(const std::string& param, float fallback) const {
    auto it = params_.find(param);
    if (it == params_.end()) return fallback;
    // Only float and int are read as numbers; a bool, vector or colour yields the fallback.
    if (auto* f = std::get_if<float>(&it->second)) return *f;
    if (auto* i = std::get_if<int>(&it->second)) return static_cast<float>(*i);
    return fallback;
}

}  // namespace sb
