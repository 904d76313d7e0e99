/*
 * Builds a zip archive in a temporary file and moves it over the target on success. Open creates
 * the temporary file, Add and SetComment queue changes in libzip, and Commit makes the library
 * write them and then renames. The open handle and m_tempPath are the shared state: Discard
 * releases both, and it also runs at the start of Open and in the destructor. After a Commit that
 * got as far as writing, a new Open is needed.
 */
#include "platform/zip/ZipWriter.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "platform/zip/ZipFileNames.h"

namespace kvn::zip {

namespace {

// Shared by the two libzip callbacks: the progress callback records the wish to stop, and the
// cancel callback passes it on.
struct ProgressState {
  ZipProgress* progress = nullptr;
  bool cancelled = false;
};

void OnProgress(zip_t*, double fraction, void* ud) {
  auto* state = static_cast<ProgressState*>(ud);
  // Once a stop is recorded the caller is not asked again, so a later false cannot take it back.
  if (state->progress && !state->cancelled && state->progress->Progress(fraction)) state->cancelled = true;
}

// A nonzero answer makes zip_close give up and fail.
int OnCancel(zip_t*, void* ud) { return static_cast<ProgressState*>(ud)->cancelled ? 1 : 0; }

}  // namespace

ZipWriter::~ZipWriter() { Discard(); }

int ZipWriter::Fail(int code, const std::string& text) {
  m_error = text;
  return code;
}

// Reads the error out of the archive handle, so it has to run before Discard frees that handle.
int ZipWriter::FailFromArchive(const std::string& what) {
  zip_error_t* e = zip_get_error(m_archive);
  int code = zip_error_code_zip(e);
  return Fail(code > 0 ? code : ZIP_FAILED, what + ": " + zip_error_strerror(e));
}

int ZipWriter::Open(const std::string& target) {
  Discard();
  m_error.clear();
  m_entries = 0;
  if (target.empty()) return Fail(ZIP_FAILED, "No archive name was given.");
  // Not following a link: one planted at the target is replaced by the
  // archive's rename, and whatever it points at is never written.
  struct stat st {};
  if (lstat(target.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
    return Fail(ZIP_FAILED, "\"" + target + "\" is a folder.");
  // No descriptor is asked for, so the file comes back closed and libzip opens it again by its
  // path.
  m_tempPath = CreateFileBeside(target);
  if (m_tempPath.empty()) return Fail(ZIP_FAILED, "Cannot create a file in the folder of \"" + target + "\".");
  int err = 0;
  // The file already exists and is empty; ZIP_TRUNCATE makes libzip start from an empty archive
  // instead of reading it as one.
  m_archive = zip_open(m_tempPath.c_str(), ZIP_TRUNCATE, &err);
  if (!m_archive) {
    zip_error_t e;
    zip_error_init_with_code(&e, err);
    std::string text = zip_error_strerror(&e);
    zip_error_fini(&e);
    ::unlink(m_tempPath.c_str());
    m_tempPath.clear();
    return Fail(err > 0 ? err : ZIP_FAILED, "Cannot start the archive: " + text);
  }
  m_target = target;
  return ZIP_OK;
}

int ZipWriter::Add(const std::string& sourcePath, const std::string& storedName) {
  if (!m_archive) return Fail(ZIP_FAILED, "No archive is open.");
  if (storedName.empty()) return Fail(ZIP_FAILED, "An entry needs a name.");
  if (zip_name_locate(m_archive, storedName.c_str(), ZIP_FL_ENC_RAW) >= 0)
    return Fail(ZIP_REFUSED, "The name \"" + storedName + "\" is already in the archive.");
  // The library reads the file only when the archive is written: make sure
  // now that it is a readable file.
  struct stat st {};
  if (stat(sourcePath.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || ::access(sourcePath.c_str(), R_OK) != 0)
    return Fail(ZIP_ER_OPEN, "Cannot read \"" + sourcePath + "\".");
  // Start 0 and length -1 stand for the whole file.
  zip_source_t* source = zip_source_file(m_archive, sourcePath.c_str(), 0, -1);
  if (!source) return FailFromArchive("Cannot read \"" + sourcePath + "\"");
  if (zip_file_add(m_archive, storedName.c_str(), source, ZIP_FL_ENC_UTF_8) < 0) {
    // A successful zip_file_add takes over the source; after a failure it still belongs to this
    // method and must be freed here.
    zip_source_free(source);
    return FailFromArchive("Cannot add \"" + storedName + "\"");
  }
  ++m_entries;
  return ZIP_OK;
}

int ZipWriter::SetComment(const std::string& comment) {
  if (!m_archive) return Fail(ZIP_FAILED, "No archive is open.");
  // The zip format stores the comment length in 16 bits, so 65535 bytes is the most it can hold.
  // The check also keeps the cast below from cutting the length.
  if (comment.size() > 0xFFFF) return Fail(ZIP_FAILED, "The archive comment is too long.");
  if (zip_set_archive_comment(m_archive, comment.data(), static_cast<zip_uint16_t>(comment.size())) < 0)
    return FailFromArchive("Cannot set the archive comment");
  return ZIP_OK;
}

int ZipWriter::Commit(ZipProgress* progress) {
  if (!m_archive) return Fail(ZIP_FAILED, "No archive is open.");
  // An archive without entries would be deleted by the library rather
  // than written: refuse it plainly.
  if (m_entries == 0) {
    Discard();
    return Fail(ZIP_FAILED, "The archive would hold no files.");
  }
  // The callbacks point at this local. That holds because the archive is either closed or
  // discarded before the method returns.
  ProgressState state{progress, false};
  // 0.01 asks for a call about once per percent of progress.
  zip_register_progress_callback_with_state(m_archive, 0.01, &OnProgress, nullptr, &state);
  zip_register_cancel_callback_with_state(m_archive, &OnCancel, nullptr, &state);
  // A failed zip_close leaves the archive open, so the error text can still be fetched from it
  // before Discard frees it.
  if (zip_close(m_archive) < 0) {
    int code = state.cancelled ? ZIP_CANCELLED : 0;
    int result = code ? Fail(code, "Cancelled.") : FailFromArchive("Cannot write the archive");
    Discard();
    return result;
  }
  // zip_close has freed the handle; left in place, the next Discard would free it a second time.
  m_archive = nullptr;
  // Created private, a finished package gets the usual permissions.
  ::chmod(m_tempPath.c_str(), 0644);
  if (std::rename(m_tempPath.c_str(), m_target.c_str()) != 0) {
    ::unlink(m_tempPath.c_str());
    m_tempPath.clear();
    return Fail(ZIP_FAILED, "Cannot replace \"" + m_target + "\".");
  }
  // The temporary name is gone after the rename, and clearing it leaves Discard nothing to unlink.
  m_tempPath.clear();
  return ZIP_OK;
}

// Can be called repeatedly, since both members are reset. The error text is not touched, so a
// failure reported around it survives.
void ZipWriter::Discard() {
  if (m_archive) {
    zip_discard(m_archive);
    m_archive = nullptr;
  }
  if (!m_tempPath.empty()) {
    ::unlink(m_tempPath.c_str());
    m_tempPath.clear();
  }
}

}  // namespace kvn::zip
