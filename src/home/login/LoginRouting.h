#pragma once
// Leaving the login: the content file list is fetched again, the member's current course is
// written, and the visit goes on to the home of the login's mode, the goal-setting wizard or,
// on a first run, the tutorial movie.
#include "home/login/LoginContext.h"

namespace lexoria {

class PostLoginSequence;

class LoginRouting {
public:
  static constexpr const char* TUTORIAL_NAME = "HowToUse";

  // `fetched` holds the values of the login being routed.
  LoginRouting(LoginContext& context, const PostLoginSequence& fetched) : ctx_(context), fetched_(fetched) {}

  void transitionNextScene();

private:
  void route();

  LoginContext& ctx_;
  const PostLoginSequence& fetched_;
};

}  // namespace lexoria
