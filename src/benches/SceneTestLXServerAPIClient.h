#pragma once
// The member-server bench: "GO!" calls ten services of the facade one after another on the
// session the facade holds, records whether each succeeded and shows each result code. Three
// of them are real writes to the member server of the access mode, as the screen says. On the
// learning tablet every check is skipped. Leaving the scene ends a run that is still waiting.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "benches/SceneTest.h"
#include "platform/display/text/TextField.h"
#include "platform/uikit/TextInput.h"

namespace lexoria {

class Test;

class SceneTestLXServerAPIClient : public SceneTest {
public:
  static constexpr const char* NAME = "LexoriaPackage.benches::SceneTestLXServerAPIClient";
  static constexpr const char* RECORDER_NAME = "LXServerAPIClient Test";
  static constexpr const char* LABEL_PREFIX = "LXQVServerAPIClient::";
  static constexpr const char* CODE_PREFIX = "ステータスコード: ";
  static constexpr const char* RULE = "---------------";
  // The controls' column keeps clear of the home button.
  static constexpr double LEFT = HOME_BUTTON_RIGHT + 16;

  static std::shared_ptr<SceneTestLXServerAPIClient> create() { return makeBench<SceneTestLXServerAPIClient>(); }
  static void registerClass();
  std::string className() const override { return NAME; }

  void willEnterScene(platform::Event& e) override;

  // The names of the ten checks, in order.
  static const std::vector<std::string>& checkNames();
  // A run, as "GO!" starts it; `onEnd` (tests) hears the recorder when the result text is shown.
  void run(const std::string& memberId, const std::string& password,
           std::function<void(const Test&)> onEnd = {});

  const platform::TextInputPtr& memberIdInput() const { return memberId_; }
  const platform::TextInputPtr& passwordInput() const { return password_; }
  const StandardButtonPtr& goButton() const { return go_; }
  const platform::TextFieldPtr& resultField() const { return result_; }
  const platform::TextFieldPtr& notice() const { return notice_; }

private:
  using Next = std::function<void()>;
  using Record = std::function<void(bool ok, std::uint32_t code)>;
  // Starts one facade operation; `done` hears its success flag and result code.
  static void call(std::size_t index, Record done);


  platform::TextInputPtr memberId_, password_;
  StandardButtonPtr go_;
  platform::TextFieldPtr result_, notice_;
};

}  // namespace lexoria
