/*
 * Provides the import library's readSongFile as the service's default song file reader.
 */
#include "SongFileImport.h"

#include "import/SongFiles.h"

namespace SongFileImport {

SongFileReader defaultReader()
{
    return readSongFile;
}

} // namespace SongFileImport
