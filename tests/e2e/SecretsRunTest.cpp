// No id, key or token from GameIdsFile, the ads settings or the environment reaches a log, a
// record file, the summary or the console: with the service logs and overlays switched on,
// with videos seen to the end, refused and failing, and with settings that are partly wrong.
#include "tests/e2e/BinaryRun.h"

namespace {

namespace fs = std::filesystem;

std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class SecretsRun : public e2e::BinaryRun {};

TEST_F(SecretsRun, NoSecretLeavesTheProcess) {
    const fs::path assets = dir / "assets";
    fs::copy(SLICEWORK_ASSETS_DIR, assets, fs::copy_options::recursive);
    // Marked values, so any copy of one, whole, is found.
    std::vector<std::string> secrets;
    nlohmann::json ids = nlohmann::json::parse(readAll(assets / "resources" / "GameIdsFile.json"));
    for (auto& record : ids["id"]) {
        for (auto& [key, value] : record.items()) {
            if (key == "platform" || key == "gameName") continue;
            value = "SECRET" + std::to_string(secrets.size()) + "x" + key;
            secrets.push_back(value);
        }
    }
    std::ofstream(assets / "resources" / "GameIdsFile.json") << ids.dump(2);
    nlohmann::json ads = nlohmann::json::parse(readAll(assets / "config" / "ads.json"));
    ads["sdkKey"] = "SECRETsdkKeyFromSettings";
    ads["fill"] = 7;  // a bad member: its message must not quote the file
    std::ofstream(assets / "config" / "ads.json") << ads.dump(2);
    secrets.push_back("SECRETsdkKeyFromSettings");
    std::string startText = nlohmann::json::parse(readAll(assets / "scenes" / "start.json")).dump();
    const std::string off = "\"OnScreenLogs\":false";
    for (auto at = startText.find(off); at != std::string::npos; at = startText.find(off)) {
        startText.replace(at, off.size(), "\"OnScreenLogs\":true");
    }
    std::ofstream(assets / "scenes" / "start.json") << startText;
    ASSERT_NE(startText.find("\"OnScreenLogs\":true"), std::string::npos);

    const std::string script = this->script(
        "3 click Rewards/ActionButtons/Coins2x\n12 click UI/DeliveryMenuButton\n13 ads off\n"
        "20 ads fail\n40 ads on\n60 tap-screen 270 700\n90 click UI/DeliveryMenu/BoySpeed/Buy\n");
    const std::string env = "SLICEWORK_AD_SDK_KEY=SECRETkeyFromEnvironment ";
    secrets.push_back("SECRETkeyFromEnvironment");
    const fs::path summary = dir / "summary.json";
    const e2e::RunResult r =
        e2e::run("--headless " + data() + " --assets " + assets.string() + " --seconds 120" +
                 " --script " + script + " --summary " + summary.string());
    // The variable is given through the environment of the shell that runs the binary.
    const e2e::RunResult withEnv = [&] {
        const std::string cmd = env + std::string(SLICEWORK_BINARY) + " --headless " + data() +
                                " --assets " + assets.string() + " --seconds 60 2>&1";
        e2e::RunResult out;
        FILE* p = popen(cmd.c_str(), "r");
        std::array<char, 4096> buf;
        std::size_t n;
        while (p && (n = fread(buf.data(), 1, buf.size(), p)) > 0) out.out.append(buf.data(), n);
        out.status = p ? pclose(p) : -1;
        return out;
    }();
    ASSERT_EQ(r.status, 0) << r.out;
    ASSERT_EQ(withEnv.status, 0) << withEnv.out;
    EXPECT_NE(r.out.find(":* "), std::string::npos) << "the service logs were on";
    // A video seen to its end logs its ad unit, the line a leak would be in.
    EXPECT_NE(r.out.find("Rewarded Ad Revenue Paid : <redacted>"), std::string::npos) << r.out;

    std::vector<std::pair<std::string, std::string>> outputs = {{"console", r.out + withEnv.out},
                                                                {"summary", readAll(summary)}};
    for (const auto& e : fs::directory_iterator(dir)) {
        if (e.is_regular_file()) outputs.emplace_back(e.path().filename(), readAll(e.path()));
    }
    for (const auto& [name, text] : outputs) {
        for (const auto& s : secrets) {
            EXPECT_EQ(text.find(s), std::string::npos) << s << " is in " << name;
        }
        EXPECT_EQ(text.find("SECRET"), std::string::npos) << "a part of a secret is in " << name;
    }
}

}  // namespace
