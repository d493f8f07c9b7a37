#include <gtest/gtest.h>

#include <elf.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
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
  std::string output;  // stdout and stderr, or stdout alone when they are kept apart
  std::string errors;  // stderr when kept apart
  bool exitedWith(int code) const { return WIFEXITED(status) && WEXITSTATUS(status) == code; }
};

std::string readAll(int fd) {
  std::string text;
  char buf[4096];
  for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) text.append(buf, static_cast<std::size_t>(n));
  close(fd);
  return text;
}

// Runs a program with exactly the given environment. With `until`, reading stops at the first
// output line that contains it and the program is ended (it would run on: it is an application).
// With `apart`, stderr is read into `errors` (for programs that end by themselves and say little).
Outcome run(const std::vector<std::string>& argv, const std::vector<std::string>& env, const std::string& until = {},
            bool apart = false) {
  int pipefd[2], errfd[2];
  if (pipe(pipefd) != 0) return {};
  if (apart && pipe(errfd) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(pipefd[1], 1);
    dup2(apart ? errfd[1] : pipefd[1], 2);
    close(pipefd[0]);
    close(pipefd[1]);
    if (apart) {
      close(errfd[0]);
      close(errfd[1]);
    }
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
  if (apart) {
    close(errfd[1]);
    r.output = readAll(pipefd[0]);
    r.errors = readAll(errfd[0]);
    waitpid(pid, &r.status, 0);
    return r;
  }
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

// Whether an ELF file carries debug information or a symbol table (what strip removes).
bool hasDebugSections(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  Elf64_Ehdr header{};
  if (!in.read(reinterpret_cast<char*>(&header), sizeof header) || header.e_ident[EI_CLASS] != ELFCLASS64) return true;
  std::vector<Elf64_Shdr> sections(header.e_shnum);
  in.seekg(static_cast<std::streamoff>(header.e_shoff));
  if (!in.read(reinterpret_cast<char*>(sections.data()), static_cast<std::streamsize>(sections.size() * sizeof(Elf64_Shdr))) ||
      header.e_shstrndx >= sections.size())
    return true;
  const Elf64_Shdr& names = sections[header.e_shstrndx];
  std::string table(names.sh_size, '\0');
  in.seekg(static_cast<std::streamoff>(names.sh_offset));
  if (!in.read(table.data(), static_cast<std::streamsize>(table.size()))) return true;
  for (const Elf64_Shdr& s : sections) {
    const std::string name = table.c_str() + std::min<std::size_t>(s.sh_name, table.size() - 1);
    if (name.rfind(".debug", 0) == 0 || name == ".symtab") return true;
  }
  return false;
}

}  // namespace

// What the command line answers before anything opens. The environment reaches no display, so a
// program that went on to open its window would fail there (exit 1) instead of answering.
TEST(CommandLineTest, OptionsAreAnsweredOrRefusedBeforeAWindow) {
  const fs::path home = fs::path(::testing::TempDir()) / ("lexoria-cli-" + std::to_string(getpid()));
  fs::remove_all(home);
  fs::create_directories(home);
  const std::vector<std::string> env = {"SDL_VIDEODRIVER=x11", "DISPLAY=:98765", "HOME=" + home.string()};
  struct Case {
    std::vector<std::string> args;
    int exit;
    const char* out;  // what stdout begins with ("" for nothing)
    const char* err;  // what stderr holds ("" for nothing)
  };
  const Case cases[] = {
      {{"--help"}, 0, "Usage: lexoria-qv", ""},
      {{"-h"}, 0, "Usage: lexoria-qv", ""},
      {{"--version"}, 0, "Lexoria QV ", ""},
      {{"--bogus"}, 2, "", "lexoria-qv: unknown option \"--bogus\"\nUsage: lexoria-qv"},
      {{"--device-kind=Nope"}, 2, "", "lexoria-qv: unknown device kind \"Nope\"\nUsage: lexoria-qv"},
      {{"--device-kind"}, 2, "", "needs a value"},
      {{"--device-kind="}, 2, "", "unknown device kind \"\""},
      {{"--help", "--bogus"}, 2, "", "unknown option \"--bogus\""},
      {{"Desktop"}, 2, "", "unknown option \"Desktop\""},
  };
  for (const Case& c : cases) {
    std::vector<std::string> argv{LEXORIA_APP_BINARY};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    const Outcome r = run(argv, env, {}, true);
    const std::string line = c.args.front() + (c.args.size() > 1 ? " " + c.args.back() : "");
    EXPECT_TRUE(r.exitedWith(c.exit)) << line << ": " << r.output << r.errors;
    if (*c.out) EXPECT_EQ(r.output.rfind(c.out, 0), 0u) << line << ": " << r.output;
    else EXPECT_EQ(r.output, "") << line;
    if (*c.err) EXPECT_NE(r.errors.find(c.err), std::string::npos) << line << ": " << r.errors;
    else EXPECT_EQ(r.errors, "") << line;
  }
  const Outcome version = run({LEXORIA_APP_BINARY, "--version"}, env, {}, true);
  EXPECT_EQ(version.output.find('\n'), version.output.size() - 1) << "one line";
  EXPECT_TRUE(fs::is_empty(home)) << "nothing refused or answered touches the data folder";

  // Accepted values go on to open the window, which fails here with the reason.
  for (const char* good : {"--device-kind=Desktop_NoGPU", "--device-kind=Desktop", "Desktop_NoGPU"}) {
    const Outcome r = run({LEXORIA_APP_BINARY, good}, env, {}, true);
    EXPECT_TRUE(r.exitedWith(1)) << good << ": " << r.errors;
    EXPECT_EQ(r.errors.find("Usage:"), std::string::npos) << good << ": " << r.errors;
  }
  fs::remove_all(home);
}

// With no desktop at all (nothing names a video driver, no display is set) SDL would draw into
// an invisible off-screen window; the program says why it cannot start instead.
TEST(CommandLineTest, NoDisplayIsAClearErrorNotAnInvisibleWindow) {
  const fs::path home = fs::path(::testing::TempDir()) / ("lexoria-nodisplay-" + std::to_string(getpid()));
  fs::remove_all(home);
  const Outcome r = run({LEXORIA_APP_BINARY}, {"HOME=" + home.string(), "SDL_AUDIODRIVER=dummy"}, {}, true);
  EXPECT_TRUE(r.exitedWith(1)) << r.output << r.errors;
  EXPECT_NE(r.errors.find("lexoria-qv: "), std::string::npos) << r.errors;
  EXPECT_NE(r.errors.find("no display"), std::string::npos) << r.errors;
  fs::remove_all(home);
}

TEST(InstallTest, AnInstallIntoATemporaryPrefixStartsFromThere) {
  const fs::path prefix = fs::path(::testing::TempDir()) / ("lexoria-prefix-" + std::to_string(getpid()));
  fs::remove_all(prefix);
  const Outcome install = run({LEXORIA_CMAKE, "--install", LEXORIA_BUILD_DIR, "--prefix", prefix.string()},
                          {"PATH=/usr/bin:/bin"});
  ASSERT_TRUE(install.exitedWith(0)) << install.output;
  const std::string package = "share/lexoria-qv/package/desktop/app", stub = "share/lexoria-qv/Lexoria-QV-resources";
  for (const std::string& f : {std::string("bin/lexoria-qv"), std::string("share/applications/lexoria-qv.desktop"),
                              std::string("share/icons/hicolor/256x256/apps/lexoria-qv.png"),
                              package + "/json/EmbeddedSounds.json", package + "/icon/lexoria-qv.png", stub + "/qv_dev/conf"})
    EXPECT_TRUE(fs::exists(prefix / f)) << f;
  // Everything of its own lies under share/lexoria-qv; share/ gets only what desktops look for.
  for (const auto& entry : fs::directory_iterator(prefix / "share")) {
    const std::string name = entry.path().filename().string();
    EXPECT_TRUE(name == "lexoria-qv" || name == "applications" || name == "icons") << name;
  }
  EXPECT_FALSE(hasDebugSections(prefix / "bin/lexoria-qv")) << "installed stripped";
  std::ifstream entry(prefix / "share/applications/lexoria-qv.desktop");
  const std::string desktop{std::istreambuf_iterator<char>(entry), std::istreambuf_iterator<char>()};
  // A desktop starts the entry with its own PATH, which seldom holds the prefix's bin/.
  const std::string exec = "\nExec=" + (prefix / "bin/lexoria-qv").string() + "\n";
  for (const std::string& key : {std::string("[Desktop Entry]"), std::string("\nType=Application"),
                                std::string("\nName=Lexoria QV"), exec, std::string("\nIcon=lexoria-qv")})
    EXPECT_NE(desktop.find(key), std::string::npos) << key << " in\n" << desktop;

  // Started from the prefix, far from the source and build trees, it reaches its login screen
  // with the package and the Stub folders found under the prefix, and the Stub member answers.
  const fs::path home = prefix / "home";
  const Outcome started = run({(prefix / "bin/lexoria-qv").string()},
                          {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy", "HOME=" + home.string(),
                           "XDG_DATA_HOME=" + (home / "data").string(), "XDG_CACHE_HOME=" + (home / "cache").string(),
                           "XDG_CONFIG_HOME=" + (home / "config").string()},
                          "[clsIf_GetHomeVersion] - Complete");
  EXPECT_NE(started.output.find("loaded LexoriaPackage::SceneLogin"), std::string::npos) << started.output;
  EXPECT_NE(started.output.find("file://" + (prefix / package / "stub/").string()), std::string::npos)
      << started.output;
  EXPECT_NE(started.output.find("file://" + (prefix / stub / "qv_dev/conf").string()), std::string::npos)
      << started.output;
  EXPECT_EQ(started.output.find(LEXORIA_SOURCE_DIR "/resources"), std::string::npos) << started.output;
  fs::remove_all(prefix);
}
