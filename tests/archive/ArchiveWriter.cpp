/*
 * Writes a list of in-memory files to one archive on disk through libarchive. WriteArchive picks
 * the format, opens the file, adds a header and data per entry and then closes; Check turns
 * failing statuses into exceptions along the way. Format, filter and encryption have to be set
 * before the file is opened.
 */
#include "archive/ArchiveWriter.h"

#include <archive.h>
#include <archive_entry.h>

#include <stdexcept>

namespace zarvex::test {

namespace {

void Check(archive* writer, int status) {
  // Failure codes lie below ARCHIVE_WARN, so mere warnings pass. The message belongs to the writer
  // and must be read before the writer is freed.
  if (status < ARCHIVE_WARN) throw std::runtime_error(archive_error_string(writer));
}

}  // namespace

void WriteArchive(const std::string& path, TArchiveFormat format,
                  const std::vector<TArchiveFile>& files) {
  archive* writer = archive_write_new();
  switch (format) {
    case TArchiveFormat::Zip: Check(writer, archive_write_set_format_zip(writer)); break;
    case TArchiveFormat::EncryptedZip:
      Check(writer, archive_write_set_format_zip(writer));
      // The option addresses the zip module, so the format has to be set first.
      Check(writer, archive_write_set_options(writer, "zip:encryption=zipcrypt"));
      Check(writer, archive_write_set_passphrase(writer, "secret"));
      break;
    case TArchiveFormat::SevenZip: Check(writer, archive_write_set_format_7zip(writer)); break;
    case TArchiveFormat::Gzip:
      Check(writer, archive_write_set_format_raw(writer));
      Check(writer, archive_write_add_filter_gzip(writer));
      break;
  }
  Check(writer, archive_write_open_filename(writer, path.c_str()));
  for (const TArchiveFile& file : files) {
    archive_entry* entry = archive_entry_new();
    archive_entry_set_pathname(entry, file.Name.c_str());
    archive_entry_set_filetype(entry, AE_IFREG);
    archive_entry_set_perm(entry, 0644);
    // The size goes into the entry before its header is written.
    archive_entry_set_size(entry, static_cast<la_int64_t>(file.Bytes.size()));
    Check(writer, archive_write_header(writer, entry));
    if (!file.Bytes.empty()) archive_write_data(writer, file.Bytes.data(), file.Bytes.size());
    archive_entry_free(entry);
    // The raw format takes a single entry, so later files are left out.
    if (format == TArchiveFormat::Gzip) break;
  }
  // Closing writes the directory at the end of a zip or 7z file, so its status counts too.
  Check(writer, archive_write_close(writer));
  archive_write_free(writer);
}

}  // namespace zarvex::test
