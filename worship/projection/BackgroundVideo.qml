import QtQuick
import QtMultimedia

// A background video: covers its box, starts by itself, loops and stays silent. HLS playlists
// (".m3u8") and plain files both go to the player. A new address replaces the player, so the
// previous stream is released before the next one starts.
Item {
    id: root

    property url source

    clip: true

    Repeater {
        model: root.source.toString() === "" ? [] : [root.source]

        delegate: Item {
            required property url modelData

            width: root.width
            height: root.height

            MediaPlayer {
                id: player
                source: modelData
                loops: MediaPlayer.Infinite
                videoOutput: output
                Component.onCompleted: play()
            }

            VideoOutput {
                id: output
                anchors.fill: parent
                fillMode: VideoOutput.PreserveAspectCrop
            }
        }
    }
}
