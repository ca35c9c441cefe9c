// The bridge to the store's client. Steam builds initialise it at start and hand it every
// achievement the save data holds; other builds never call it. The client itself sits behind a
// small interface: the real one reports the client as absent on this machine, a fake one records
// the calls for tests.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/node.hpp"
#include "game/state/save_data.hpp"
#include "game/state/save_records.hpp"

namespace sb::game {

// The store application identifier, a build setting.
#ifndef STAFFBOUND_STEAM_APP_ID
#define STAFFBOUND_STEAM_APP_ID ""
#endif
inline constexpr const char* STORE_APP_ID = STAFFBOUND_STEAM_APP_ID;

class SteamClient {
  public:
    virtual ~SteamClient() = default;
    // Answers a dictionary whose "status" is 0 on success.
    virtual Value init(const std::string& app_id) = 0;
    virtual bool set_achievement(const std::string& name) = 0;
    virtual bool store_stats() = 0;
};

// The client as found on a machine without it: initialisation fails, nothing else is reached.
class AbsentSteamClient : public SteamClient {
  public:
    Value init(const std::string& app_id) override;
    bool set_achievement(const std::string&) override { return false; }
    bool store_stats() override { return false; }
};

// Records every call; answers initialisation with `init_status`.
class FakeSteamClient : public SteamClient {
  public:
    int init_status = 0;
    std::vector<std::string> init_app_ids;
    std::vector<std::string> achievements_set;  // in call order, repeats kept
    int stats_stored = 0;
    // Every call in order: "init:<id>", "set:<name>", "store".
    std::vector<std::string> calls;

    Value init(const std::string& app_id) override;
    bool set_achievement(const std::string& name) override;
    bool store_stats() override;
};

class SteamManager : public sb::Node {
  public:
    // Without a client the bridge uses AbsentSteamClient.
    explicit SteamManager(std::unique_ptr<SteamClient> client = nullptr,
                          std::string app_id = STORE_APP_ID);

    // Registers itself in Global and initialises the client; on Steam builds this runs when the
    // bridge becomes ready.
    void initialize_steam();
    // Sets every achievement held on the client, in order, storing the statistics after each.
    void unlock_achievements(const Achievements& achievements);
    bool is_initialized() const { return initialized_; }
    SteamClient& client() { return *client_; }
    // Hands the client on (to the bridge of a rebuilt main scene); this one keeps an absent one.
    std::unique_ptr<SteamClient> release_client();

  protected:
    void ready() override;

  private:
    std::unique_ptr<SteamClient> client_;
    std::string app_id_;
    bool initialized_ = false;
};

}  // namespace sb::game
