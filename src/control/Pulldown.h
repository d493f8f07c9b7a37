#pragma once
// A button showing the current choice after "▼"; pushing it opens a white list of every choice
// over itself, reaching downward. Choosing a row closes the list, shows that choice on the
// button and reports it.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "WyPlatform/button/ActivatableButton.h"
#include "platform/core/Value.h"
#include "platform/display/objects/Sprite.h"

namespace lexoria {

class Pulldown : public platform::Sprite {
public:
  using Choice = std::pair<std::string, std::string>;  // id, label
  using ChangeCallback = std::function<void(const std::string& id, const std::string& label)>;
  static constexpr const char* MARK = "▼";

  // Style keys over the defaults: pulldownFontSize 30, selectFontSize 30, selectScaleWhenDown 1,
  // width 0 and height 0 (0: the texture's size). A default id shows its label and reports it
  // before the constructor returns.
  Pulldown(std::vector<Choice> choices, const std::optional<std::string>& defaultId, platform::TexturePtr texture,
           ChangeCallback onSelectChange = {}, const platform::Value& style = {});
  ~Pulldown() override;

  const ActivatableButtonPtr& button() const { return _button; }
  // The open list (the outlined shape and its rows), or null.
  const std::shared_ptr<platform::Sprite>& list() const { return _list; }
  const std::vector<ActivatableButtonPtr>& rows() const { return _openRows; }
  double rowWidth() const;
  double rowHeight() const;
  double listHeight() const { return rowHeight() * static_cast<double>(_choices.size()) - 1; }
  const platform::Value& options() const { return _options; }

  void dispose() override;

private:
  void open();
  void choose(std::size_t index);

  std::vector<Choice> _choices;
  platform::Value _options;
  ActivatableButtonPtr _button;
  platform::TexturePtr _texture;
  std::shared_ptr<platform::Sprite> _list;
  std::vector<ActivatableButtonPtr> _openRows;
  std::vector<ActivatableButtonPtr> _allRows;
  ChangeCallback _onSelectChange;
  bool _disposed = false;
};

}  // namespace lexoria
