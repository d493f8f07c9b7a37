/*
 * Runs the member-server checks as a chain of asynchronous steps and gathers what they report. For
 * each name in checkNames, run builds a step that either notes a skip or has call start the
 * service at that index; the answer is recorded before the chain moves on. A last step shows the
 * gathered text, finishes the recorder and tells the caller. The controls are built once, in
 * willEnterScene, and the result field is filled only at the end of a run.
 */
#include "benches/SceneTestLXServerAPIClient.h"

#include "WyPlatform/Test.h"
#include "WyPlatform/text/TypeWriter.h"
#include "config/Preference.h"
#include "memberapi/LXQVServerAPIClient.h"
#include "platform/display/objects/Quad.h"
#include "shell/ContentsFWWrapper.h"

namespace lexoria {

using namespace platform;

void SceneTestLXServerAPIClient::registerClass() { registerBench<SceneTestLXServerAPIClient>(NAME); }

// The position of a name is the index that call switches on, so the two must be changed together.
const std::vector<std::string>& SceneTestLXServerAPIClient::checkNames() {
  static const std::vector<std::string> names = {
      "IF1002 サマリ取得要求テスト",
      "IF1007 レッスン取り組み状況送信要求",
      "IF1101 目標設定レベル取得要求テスト",
      "IF1102 ステップクリアペース一覧取得要求テスト",
      "IF1103 レベルチェック結果取得要求テスト",
      "IF1104 会員設定情報送信要求テスト",
      "IF1105 4技能学習履歴取得要求テスト",
      "IF1106 習熟度別アドバイス情報取得要求テスト",
      "IF1107 学習記録情報取得要求テスト",
      "IF1108 会員選択状況送信要求テスト",
  };
  return names;
}

void SceneTestLXServerAPIClient::call(std::size_t index, Record done) {
  auto& api = LXQVServerAPIClient::getInstance();
  // Keeps the success flag and the code and swallows whatever else a service passes, so one
  // callback fits services with different results.
  auto answer = [done](bool ok, std::uint32_t code, auto&&...) { done(ok, code); };
  switch (index) {
    case 0: return api.updateCachedSummary(answer);
    case 1: {
      auto record = std::make_shared<LessonInfo>();
      // Gives the record one default entry, so its content is not empty.
      record->content.emplace_back();
      return api.postLessionList(1, 2016, 1, 1, record, answer);
    }
    case 2: return api.getObjectLevelSetting(answer);
    case 3: return api.getStepClearPace(answer);
    case 4: return api.getLevelCheck(answer);
    case 5: return api.postObjectConfig(1, 1, std::nullopt, answer);
    case 6: return api.getStudyHistory(1, 2019, 4, 1, answer);
    case 7: return api.getMasteryTraning(answer);
    case 8: return api.getStudyRecord(1, answer);
    // Serves index 9, the last name, and would also take any index beyond it.
    default: return api.postSelectLesson(1, 1, answer);
  }
}

void SceneTestLXServerAPIClient::willEnterScene(Event& e) {
  SceneTest::willEnterScene(e);
  // The button is the mark that the controls exist; a repeated call leaves them and their typed
  // text alone.
  if (go_) return;
  auto label = TypeWriter::textField("UserID", {}, Value::object({{"size", 30}, {"color", 0x5E5E5E}, {"autoSize", "none"}}),
                                     200, 60);
  label->setBorder(true);
  // Above the inputs, not over them.
  label->setPosition(LEFT, 30);
  addChild(label);
  // The account of the deployment; the password only ever shows masked.
  const auto& account = Preference::current().debugTestAccount();
  memberId_ = textInput(LEFT, 100, account.id.reveal(), false);
  password_ = textInput(LEFT + 200, 100, account.password.reveal(), true);
  auto* self = this;
  go_ = textButton(*this, "GO!", [self] { self->run(self->memberId_->text(), self->password_->text()); }, LEFT, 200);
  go_->activate();

  // The notice is placed from this value too: it starts 30 right of the 900 wide result field, and
  // its width ends it at 2178, 30 short of the view's edge.
  const double resultX = LEFT + 400 + 34;
  // Ten checks of four lines each: the field runs down to the bottom of the view.
  result_ = TypeWriter::textField("", {}, Value::object({{"size", 18}, {"vAlign", "top"}, {"autoSize", "none"}, {"leading", 0}}),
                                  900, 1242);
  result_->setPosition(resultX, 0);
  addChild(result_);

  const std::string env = Preference::environmentName(Preference::current().LXAPI_accessMode());
  notice_ = TypeWriter::textField(
      "注意: 「GO!」は会員サーバー(" + env +
          ")に実際に書き込みます。IF1007 はレッスン記録を、IF1104 は目標レベル1と通常モードを、IF1108 "
          "はレッスン種別1のレベル1の選択を送信します(ダミークライアントでは IF1007 は送信しません)。",
      {}, Value::object({{"size", 26}, {"color", 0xC03030}, {"bold", true}, {"autoSize", "vertical"}}),
      2208 - (resultX + 900) - 60, 300);
  notice_->setPosition(resultX + 900 + 30, 40);
  addChild(notice_);
}

void SceneTestLXServerAPIClient::run(const std::string&, const std::string&, std::function<void(const Test&)> onEnd) {
  // The typed account is not used: the checks run on the facade's session (and never trace it).
  if (result_) result_->setText("");
  auto recorder = std::make_shared<Test>(RECORDER_NAME);
  recorder->diag(Value(LXQVServerAPIClient::getInstance().apiVersion()), "apiVersion");
  // Shared by the steps, which append to it after run itself may have returned.
  auto text = std::make_shared<std::string>();
  std::vector<std::function<void(std::function<void()>)>> steps;
  const auto& names = checkNames();
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string name = names[i];
    steps.push_back(whileShown([this, i, name, recorder, text](std::function<void()> next) {
      // No wrapper, or one without a session key, counts as not being on the learning tablet, and
      // the check is really made.
      auto* fw = ContentsFWWrapper::instance();
      if (fw && fw->sessionKeyAvailable()) {
        recorder->diag(Value(name + " は学習タブレットではスキップします"));
        *text += "\n" + std::string(RULE) + "\n" + name + " は学習タブレットではスキップします\n" + RULE + "\n";
        // A step has to call next on each of its paths, or the chain stops there; the skip does so
        // at once, the real check only when its answer arrives.
        return next();
      }
      *text += "\n" + std::string(RULE) + "(学習タブレット以外) " + name + " のテスト" + RULE + "\n";
      // The answer is guarded like the step itself: once the scene is left it is dropped, next is
      // not called and the later checks do not start.
      call(i, whileShown([recorder, text, name, next](bool ok, std::uint32_t code) {
        recorder->ok(Value(ok), LABEL_PREFIX + name);
        *text += "\n" + std::string(CODE_PREFIX) + std::to_string(code) + "\n";
        next();
      }));
    }));
  }
  // Ends the chain, so it ignores its next. The text is on screen and the recorder finished before
  // onEnd hears of it.
  steps.push_back(whileShown([this, recorder, text, onEnd](std::function<void()>) {
    if (result_) result_->setText(*text);
    recorder->finish();
    if (onEnd) onEnd(*recorder);
  }));
  recorder->serialExecute(std::move(steps));
}

}  // namespace lexoria
