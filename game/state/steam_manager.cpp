/*
 * Hands the held achievements to a store client, but only after that client has answered its
 * initialisation with status 0. The bridge's client pointer is never null, since an absent client
 * stands in at construction and after a release. Unlocking before a successful initialisation does
 * nothing and queues nothing, so the caller has to repeat it later.
 */
#include "game/state/steam_manager.hpp"

#include "engine/core/log.hpp"
#include "game/state/global.hpp"

namespace sb::game {

Value AbsentSteamClient::init(const std::string&) {
    Value answer = Value::object();
    answer["status"] = 1;
    answer["verbal"] = "Steam client not available.";
    return answer;
}

Value FakeSteamClient::init(const std::string& app_id) {
    init_app_ids.push_back(app_id);
    calls.push_back("init:" + app_id);
    Value answer = Value::object();
    answer["status"] = init_status;
    answer["verbal"] = init_status == 0 ? "Steamworks active." : "Steam client not running.";
    return answer;
}

bool FakeSteamClient::set_achievement(const std::string& name) {
    achievements_set.push_back(name);
    calls.push_back("set:" + name);
    return true;
}

bool FakeSteamClient::store_stats() {
    ++stats_stored;
    calls.push_back("store");
    return true;
}

SteamManager::SteamManager(std::unique_ptr<SteamClient> client, std::string app_id)
    : Node("SteamManager"),
      client_(client ? std::move(client) : std::make_unique<AbsentSteamClient>()),
      app_id_(std::move(app_id)) {}

std::unique_ptr<SteamClient> SteamManager::release_client() {
    std::unique_ptr<SteamClient> out = std::move(client_);
    // Refilled at once so that client() still has an object to refer to; clearing the flag then
    // stops further unlocks here.
    client_ = std::make_unique<AbsentSteamClient>();
    initialized_ = false;
    return out;
}

void SteamManager::ready() {
    if (Global::get().steam) initialize_steam();
}

void SteamManager::initialize_steam() {
    Global::get().steam_manager = Handle<SteamManager>(this);
    Value answer = client_->init(app_id_);
    log::print("Did Steam initialize?: " +
               answer.dump(-1, ' ', false, Value::error_handler_t::replace) + " " + " (0 = yes)");
    auto status = answer.find("status");
    // A missing status, or one stored as 0.0 or "0", counts as failure. The type is tested before
    // the conversion, which would throw on a string.
    initialized_ =
        status != answer.end() && status->is_number_integer() && status->get<long long>() == 0;
}

void SteamManager::unlock_achievements(const Achievements& achievements) {
    if (!initialized_) return;
    // Nothing remembers what was sent, so each call sends the whole list again; two keys give set,
    // store, set, store.
    for (const std::string& key : achievements.unlocked) {
        log::print("unlocked achievement: " + key);
        client_->set_achievement(key);
        client_->store_stats();
    }
}

}  // namespace sb::game
