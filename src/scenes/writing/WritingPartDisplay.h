#pragma once
// The upper display of the writing lesson: a part's header (step picture or STEP badge, with the
// directive) and its main contents (picture, or the text and picture of the text parts). Its
// tweens and waits run on the scene's pausable scheduler.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "WyPlatform/scene/OwnedCallbacks.h"
#include "control/ScrollField.h"
#include "lesson/constant/SubType.h"
#include "platform/display/animation/Juggler.h"
#include "platform/display/objects/Quad.h"
#include "platform/display/objects/Sprite.h"
#include "platform/display/text/TextField.h"

namespace lexoria {

class WritingPartDisplay : public platform::Sprite, public OwnedCallbacks<WritingPartDisplay> {
public:
  static constexpr double WIDTH = 2208, TRANSITION = 0.2, DONE_DELAY = 1;

  explicit WritingPartDisplay(platform::JugglerPtr juggler);

  void performPart(SubType subType, int partNo, int partType, const std::string& directiveText,
                   const std::string& text, const std::optional<std::string>& imageFile, std::function<void()> onDone);
  void clear(std::function<void()> onDone);

  // Which header a part gets, and how its directive and picture are shown.
  enum class Header { Step, Badge };
  enum class Directive { None, Header, Badge, ScrollingText };
  enum class Picture { None, FittedBeside, FittedView, Unscaled };
  struct Layout {
    Header header;
    Directive directive;
    Picture picture;
    bool yellowBand = false, greyBand = false, answerLabel = false;
    std::string stepPicture;
  };
  static Layout layoutFor(SubType subType, int partType);

  bool isDisplayed() const { return displayed_; }
  const std::shared_ptr<platform::Sprite>& partHeader() const { return partHeader_; }
  const std::shared_ptr<platform::Sprite>& partHeaderCommentary() const { return partHeaderCommentary_; }
  const std::shared_ptr<platform::Sprite>& partMain() const { return partMain_; }
  const std::shared_ptr<platform::Sprite>& imageSprite() const { return imageSprite_; }
  const platform::TextFieldPtr& directiveTextField() const { return directiveTextField_; }
  const platform::TextFieldPtr& directiveCommentaryTextField() const { return directiveCommentaryTextField_; }
  const platform::TextFieldPtr& partNoTextField() const { return partNoTextField_; }
  const platform::DisplayObjectPtr& answerLabel() const { return answer_; }
  const ScrollFieldPtr& textScrollField() const { return textScrollField_; }
  // The directive text of a text part, inside the scroll field.
  const std::shared_ptr<platform::Sprite>& textHolder() const { return textHolder_; }
  const std::shared_ptr<platform::Quad>& processStepBase() const { return processStepBase_; }
  const std::shared_ptr<platform::Sprite>& questionAreaBackground() const { return questionAreaBackground_; }

private:
  void open(const std::shared_ptr<platform::Sprite>& header);
  void tween(const std::shared_ptr<platform::DisplayObject>& target, double time, const platform::Value& props,
             std::function<void()> done = {});

  platform::JugglerPtr juggler_;
  bool displayed_ = false;
  std::shared_ptr<platform::Sprite> partHeader_, partNoSpriteField_, partHeaderCommentary_, partMain_, imageSprite_,
      questionAreaBackground_;
  ScrollFieldPtr textScrollField_;
  std::shared_ptr<platform::Sprite> textHolder_;
  std::shared_ptr<platform::Quad> processStepBase_;
  platform::TextFieldPtr directiveTextField_, partNoTextField_, directiveCommentaryTextField_;
  platform::DisplayObjectPtr answer_;
};

using WritingPartDisplayPtr = std::shared_ptr<WritingPartDisplay>;

}  // namespace lexoria
