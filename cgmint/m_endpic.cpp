// END PICTURE.
#include "cgmint/handlers.h"

namespace cgm {
namespace {
constexpr const char* kModule = "cgmint\\m_endpic";
}  // namespace

int16_t endPicture(uint32_t, const uint8_t*, CgmState& st, PassOutput& out) {
  const bool rightState = st.state == MfState::PictureDescription || st.state == MfState::PictureOpen;
  if (!rightState) latchError(kModule, __LINE__, E_MF_NOT_PICTDESC_PICTOPEN);
  if (st.pass == PassKind::Scan) {
    if (!rightState) return kFailure;
    st.state = MfState::PictureClosed;
    return kContinue;
  }
  // The display pass renders one picture and ends here even after a wrong
  // state; the latched error then refuses the interpreter's next operation.
  if (rightState) st.state = MfState::PictureClosed;
  if (!out.pictureEnd(st)) return kFailure;
  return kStop;
}

}  // namespace cgm
