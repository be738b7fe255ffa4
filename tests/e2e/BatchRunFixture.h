#pragma once
// What the end-to-end tests share: the fixtures of tests/fixtures/e2e, and
// one batch run of the built program in folders of its own.

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/RunProgram.h"
#include "support/TempDir.h"

namespace e2e {

namespace fs = std::filesystem;

inline const fs::path kFixtures = fs::path(QDX_FIXTURES_DIR) / "e2e";

inline std::string Fixture(const std::string& name) {
    return (kFixtures / name).string();
}

// The log lines that report no error, as the program wrote them (its lines
// end in LF).
inline std::string LogOf(const CRunResult& result) {
    return result.m_strStdout;
}

// The lines that report errors: file errors, decoding and CRC errors,
// missing parts, the failures at the end.
inline std::string ErrorsOf(const CRunResult& result) {
    return result.m_strStderr;
}

// Both, for notes whichever stream they go to.
inline std::string AllOf(const CRunResult& result) {
    return result.m_strStdout + result.m_strStderr;
}

inline std::string Original(const std::string& name) {
    return ReadWholeFile(kFixtures / "originals" / name);
}

// One batch run in its own folders: the outputs in out/, the settings file
// under config/ (never the user's own).
class CBatchRun {
  public:
    CBatchRun() : m_out(m_dir.Path() / "out"), m_config(m_dir.Path() / "config") {
        fs::create_directories(m_out);
        fs::create_directories(m_config);
    }

    // Writes the settings file the program reads at start.
    void WritePreferences(const std::string& lines) {
        m_dir.Write("config/QDXWin/QDXWin.ini", "[Preferences]\n" + lines);
    }

    CRunResult Extract(const std::vector<std::string>& inputs) {
        return ExtractInto(m_out.string(), inputs);
    }

    CRunResult ExtractInto(const std::string& folder, const std::vector<std::string>& inputs) {
        std::vector<std::string> arguments = {"--outdir=" + folder, "--extract"};
        arguments.insert(arguments.end(), inputs.begin(), inputs.end());
        return RunQdx(arguments, Options());
    }

    CRunOptions Options() const {
        CRunOptions options;
        options.m_aEnvironment = {{"XDG_CONFIG_HOME", m_config.string()},
                                  {"HOME", m_dir.Path().string()}};
        return options;
    }

    // The files in the output folder by name, with their contents.
    std::map<std::string, std::string> Outputs() const { return FilesIn(m_out); }

    static std::map<std::string, std::string> FilesIn(const fs::path& folder) {
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::directory_iterator(folder))
            files[entry.path().filename().string()] = ReadWholeFile(entry.path());
        return files;
    }

    const fs::path& Folder() const { return m_dir.Path(); }
    const fs::path& OutFolder() const { return m_out; }

  private:
    TempDir m_dir;
    fs::path m_out;
    fs::path m_config;
};

}  // namespace e2e
