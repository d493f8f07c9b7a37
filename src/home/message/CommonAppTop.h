#pragma once
// The notice button of both homes: the member's whole notice list, shown as the one notice
// itself or as the notice list, and the read receipts of the notices opened from there.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/display/objects/Quad.h"

namespace lexoria {

class Scene;

class CommonAppTop {
public:
  static constexpr std::uint32_t MESSAGE_TYPE_PRAISE = 1;
  static constexpr std::uint32_t MESSAGE_TYPE_NOTICE = 2;

  // `homeClass` is the scene that "もどる" of a failed fetch enters again. Returns at once.
  static void onNnoticeInfoBtnListener(Scene& home, const std::string& homeClass);

  // Posts the read receipt of a notice under the busy indicator. On failure `beforeError` runs,
  // then, once no modal layer is open, the error is routed without a back scene.
  static void postNoticeReceipt(std::uint32_t noticeId, std::function<void()> beforeError = {});

  // A fully transparent rectangle over the whole drawn area that takes every touch, added on top
  // of the scene's content.
  static std::shared_ptr<platform::Quad> addTouchMask(Scene& scene);
};

}  // namespace lexoria
