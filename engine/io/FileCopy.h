// Putting one file in place: copied unchanged, or expanded when its name ends
// in '_' (packed by the platform's LZ compressor).
#pragma once

// Copies or expands source into a temporary file beside destination and puts
// it in place only when complete. The new file's attributes are normal. A
// plain copy keeps the source's last-write time; an expanded file gets the
// packed file's last-write time on all three times. Expanded data whose
// length is not the one in the packed file's header, or a plain copy that is
// not as long as its source, raises ExceptFileCopy.
// A destination that is a folder raises ExceptFileCopy before anything is
// done. On failure the installed file is exactly as before and no temporary
// file is left; once the new file is in place nothing is raised.
// Raises ExceptFileCopy, File::ExceptOpen, File::ExceptCreate and File errors.
void CopyFileExpanded(const char* source, const char* destination);
