#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Outcome {
  int status = -1;
  std::string output;
  bool exitedWith(int code) const { return WIFEXITED(status) && WEXITSTATUS(status) == code; }
};

// Runs a program with exactly the given environment. With `until`, reading stops at the first
// output line that contains it and the program is ended (it would run on: it is an application).
Outcome run(const std::vector<std::string>& argv, const std::vector<std::string>& env, const std::string& until = {}) {
  int pipefd[2];
  if (pipe(pipefd) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(pipefd[1], 1);
    dup2(pipefd[1], 2);
    close(pipefd[0]);
    close(pipefd[1]);
    if (chdir("/") != 0) _exit(126);
    std::vector<char*> args, vars;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    for (const auto& e : env) vars.push_back(const_cast<char*>(e.c_str()));
    args.push_back(nullptr);
    vars.push_back(nullptr);
    execve(args[0], args.data(), vars.data());
    _exit(127);
  }
  close(pipefd[1]);
  Outcome r;
  FILE* in = fdopen(pipefd[0], "r");
  char line[4096];
  bool found = false;
  while (!found && std::fgets(line, sizeof line, in)) {
    r.output += line;
    found = !until.empty() && std::string(line).find(until) != std::string::npos;
  }
  if (found) kill(pid, SIGTERM);
  fclose(in);
  waitpid(pid, &r.status, 0);
  return r;
}

// No video driver that could open a window: a program that tried would fail.
std::vector<std::string> noWindowEnv() { return {"SDL_VIDEODRIVER=x11", "DISPLAY=:98765", "HOME=/nonexistent"}; }

}  // namespace

TEST(CommandLineTest, HelpAndVersionPrintAndExitWithoutAWindow) {
  const Outcome help = run({LEXORIA_APP_BINARY, "--help"}, noWindowEnv());
  EXPECT_TRUE(help.exitedWith(0)) << help.output;
  EXPECT_EQ(help.output.rfind("Usage: lexoria-qv", 0), 0u) << help.output;
  EXPECT_NE(help.output.find("--version"), std::string::npos);
  const Outcome version = run({LEXORIA_APP_BINARY, "--version"}, noWindowEnv());
  EXPECT_TRUE(version.exitedWith(0)) << version.output;
  EXPECT_EQ(version.output.rfind("Lexoria QV ", 0), 0u) << version.output;
  EXPECT_EQ(version.output.find('\n'), version.output.size() - 1) << "one line";
}

TEST(InstallTest, AnInstallIntoATemporaryPrefixStartsFromThere) {
  const fs::path prefix = fs::path(::testing::TempDir()) / ("lexoria-prefix-" + std::to_string(getpid()));
  fs::remove_all(prefix);
  const Outcome install = run({LEXORIA_CMAKE, "--install", LEXORIA_BUILD_DIR, "--prefix", prefix.string()},
                          {"PATH=/usr/bin:/bin"});
  ASSERT_TRUE(install.exitedWith(0)) << install.output;
  for (const char* f : {"bin/lexoria-qv", "share/applications/lexoria-qv.desktop",
                        "share/icons/hicolor/256x256/apps/lexoria-qv.png", "share/lexoria-qv/package/app/json/EmbeddedSounds.json",
                        "share/lexoria-qv/package/app/icon/lexoria-qv.png", "share/Lexoria-QV-resources/qv_dev/conf"})
    EXPECT_TRUE(fs::exists(prefix / f)) << f;
  std::ifstream entry(prefix / "share/applications/lexoria-qv.desktop");
  const std::string desktop{std::istreambuf_iterator<char>(entry), std::istreambuf_iterator<char>()};
  for (const char* key : {"[Desktop Entry]", "\nType=Application", "\nName=Lexoria QV", "\nExec=lexoria-qv", "\nIcon=lexoria-qv"})
    EXPECT_NE(desktop.find(key), std::string::npos) << key;

  // Started from the prefix, far from the source and build trees, it reaches its login screen
  // with the package and the Stub folders found under the prefix, and the Stub member answers.
  const fs::path home = prefix / "home";
  const Outcome started = run({(prefix / "bin/lexoria-qv").string()},
                          {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy", "HOME=" + home.string(),
                           "XDG_DATA_HOME=" + (home / "data").string(), "XDG_CACHE_HOME=" + (home / "cache").string(),
                           "XDG_CONFIG_HOME=" + (home / "config").string()},
                          "[clsIf_GetHomeVersion] - Complete");
  EXPECT_NE(started.output.find("loaded LexoriaPackage::SceneLogin"), std::string::npos) << started.output;
  EXPECT_NE(started.output.find("file://" + (prefix / "share/lexoria-qv/package/app/stub/").string()), std::string::npos)
      << started.output;
  EXPECT_NE(started.output.find("file://" + (prefix / "share/Lexoria-QV-resources/qv_dev/conf").string()),
            std::string::npos)
      << started.output;
  EXPECT_EQ(started.output.find(LEXORIA_SOURCE_DIR "/resources"), std::string::npos) << started.output;
  fs::remove_all(prefix);
}
