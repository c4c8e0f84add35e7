# Writes the C++ source that holds the info screen's stored picture and sound
# as constant arrays. Run as: cmake -DPICTURE=... -DVOICE=... -DOUTPUT=... -P embed_assets.cmake
function(as_array file name out)
  file(READ ${file} hex HEX)
  string(LENGTH "${hex}" digits)
  math(EXPR size "${digits} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(REPEAT "0x..," 24 line)
  string(REGEX REPLACE "(${line})" "\\1\n    " bytes "${bytes}")
  set(${out} "const uint8_t ${name}[${size}] = {\n    ${bytes}\n};\n" PARENT_SCOPE)
endfunction()

as_array(${PICTURE} kPicture picture)
as_array(${VOICE} kVoice voice)
file(WRITE ${OUTPUT}.new "// Made by embed_assets.cmake from decoder/info/assets. Do not edit.
#include \"decoder/info/detail/info_screen.h\"

namespace decoder::info {

namespace {

${picture}
${voice}
}  // namespace

std::span<const uint8_t> StoredPicture() { return kPicture; }
std::span<const uint8_t> StoredVoice() { return kVoice; }

}  // namespace decoder::info
")
file(RENAME ${OUTPUT}.new ${OUTPUT})
