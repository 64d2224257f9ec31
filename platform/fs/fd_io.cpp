/*
 * Builds the UTF-8 wording of file errors from the program's CP932 literals, leaving errno as the
 * failed call set it.
 */
#include "platform/fs/fd_io.h"

#include "platform/text/cp932.h"
#include "platform/text/sj.h"

namespace kelto::fs_detail {

using namespace kelto::literals;

std::string Said(std::string_view cp932) {
  const int saved = errno;
  std::string words = Cp932ToUtf8(cp932);
  errno = saved;
  return words;
}

std::string ShortWriteWords(long written, std::size_t count, bool restored) {
  // A count of 0 still takes the longer wording, giving "0 of 10 bytes"; only a negative one drops
  // the numbers.
  std::string words = written < 0 ? Said("ファイルの書き込みに失敗しました"_sjv)
                                  : Said("ファイルの書き込みに失敗しました（"_sjv) + std::to_string(count) +
                                        Said(" バイトのうち "_sjv) + std::to_string(written) +
                                        Said(" バイトだけ書き込みました）"_sjv);
  if (!restored) words += Said("。元の内容にも戻せませんでした"_sjv);
  return words;
}

}  // namespace kelto::fs_detail
