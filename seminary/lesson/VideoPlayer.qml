import QtQuick
import QtQuick.Templates as T
import QtMultimedia
import Marevo.Controls
import Marevo.Seminary

// The lesson video with its own controls (Space or K plays and pauses, Left and Right move 5 s,
// M mutes), resuming at the last position once the media is loaded, and the coverage bar of what
// was really watched. Every playback event goes to VideoProgress, which reports to the service.
FocusScope {
    id: root
    property url source
    property real initialPosition: 0
    property var initialIntervals: []
    property real duration: 0
    property string organizationId
    property string lessonId
    property string title
    readonly property bool playing: player.playbackState === MediaPlayer.PlayingState
    readonly property real positionSeconds: player.position / 1000
    // A stream may not tell its length; the lesson's own duration stands in.
    readonly property real lengthSeconds: player.duration > 0 ? player.duration / 1000 : root.duration
    implicitHeight: frame.height + controls.height + (bar.visible ? bar.height + 8 : 0)
    activeFocusOnTab: true
    Accessible.role: Accessible.Animation
    Accessible.name: "Video: " + title

    VideoProgress {
        id: progress
        objectName: "videoProgress"
        organizationId: root.organizationId
        lessonId: root.lessonId
        initialIntervals: root.initialIntervals
        duration: root.duration
        position: root.positionSeconds
        playing: root.playing
    }

    function toggle() {
        if (root.playing)
            player.pause()
        else
            player.play()
    }
    function seekTo(seconds) {
        const length = root.lengthSeconds > 0 ? root.lengthSeconds : Number.MAX_VALUE
        const target = Math.max(0, Math.min(seconds, length))
        player.position = Math.round(target * 1000)
        progress.seeked(target)
    }

    MediaDevices { id: devices }
    AudioOutput { id: audio }

    MediaPlayer {
        id: player
        objectName: "mediaPlayer"
        source: root.source
        videoOutput: output
        // Without any sound device the player gets no audio output (the media backend cannot play
        // sound to nothing).
        audioOutput: devices.audioOutputs.length > 0 ? audio : null
        property bool resumed: false
        onSourceChanged: resumed = false
        onMediaStatusChanged: {
            if (!resumed && (mediaStatus === MediaPlayer.LoadedMedia || mediaStatus === MediaPlayer.BufferedMedia)) {
                resumed = true
                if (root.initialPosition > 0)
                    root.seekTo(root.initialPosition)
            }
            if (mediaStatus === MediaPlayer.EndOfMedia) {
                const end = Math.max(player.position / 1000, root.lengthSeconds)
                progress.pause(end)
                progress.ended(end)
            }
        }
        onPlaybackStateChanged: {
            if (playbackState === MediaPlayer.PlayingState)
                progress.play(player.position / 1000)
            else if (playbackState === MediaPlayer.PausedState)
                progress.pause(player.position / 1000)
        }
    }

    Keys.onPressed: event => {
        if (event.key === Qt.Key_Space || event.key === Qt.Key_K) {
            root.toggle()
        } else if (event.key === Qt.Key_Left) {
            root.seekTo(root.positionSeconds - 5)
        } else if (event.key === Qt.Key_Right) {
            root.seekTo(root.positionSeconds + 5)
        } else if (event.key === Qt.Key_M) {
            audio.muted = !audio.muted
        } else {
            return
        }
        event.accepted = true
    }

    Rectangle {
        id: frame
        width: root.width
        height: Math.round(root.width * 9 / 16)
        radius: Style.radiusLg
        color: "#000000"
        clip: true
        VideoOutput {
            id: output
            anchors.fill: parent
            fillMode: VideoOutput.PreserveAspectFit
        }
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: "transparent"
            border.width: root.activeFocus ? 2 : 0
            border.color: Style.focusRing
        }
        // A large play button over a paused video.
        Rectangle {
            visible: !root.playing
            anchors.centerIn: parent
            width: 72; height: 72; radius: 36
            color: "#99000000"
            Icon { anchors.centerIn: parent; name: "play_arrow"; size: 44; color: Style.white }
        }
        TapHandler { onTapped: { root.forceActiveFocus(); root.toggle() } }
        Text {
            visible: player.error !== MediaPlayer.NoError
            anchors.centerIn: parent
            width: parent.width - 48
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: "No se pudo reproducir el video."
            color: Style.white
            font.pixelSize: Style.textSm
        }
    }

    Row {
        id: controls
        anchors.top: frame.bottom
        anchors.topMargin: 8
        width: root.width
        height: 40
        spacing: 8
        IconButton {
            objectName: "playPause"
            anchors.verticalCenter: parent.verticalCenter
            iconName: root.playing ? "pause" : "play_arrow"
            Accessible.name: root.playing ? "Pausar" : "Reproducir"
            onClicked: root.toggle()
        }
        Text {
            id: clock
            anchors.verticalCenter: parent.verticalCenter
            text: Formats.duration(root.positionSeconds) + " / " + Formats.duration(root.lengthSeconds)
            color: Style.textMuted
            font.pixelSize: Style.textXs
        }
        T.Slider {
            id: seek
            objectName: "seekSlider"
            anchors.verticalCenter: parent.verticalCenter
            width: controls.width - x - mute.width - controls.spacing
            height: 24
            from: 0
            to: Math.max(1, root.lengthSeconds)
            value: root.positionSeconds
            live: false
            focusPolicy: Qt.StrongFocus
            Accessible.name: "Posición del video"
            onMoved: root.seekTo(value)
            background: Rectangle {
                x: seek.leftPadding
                y: seek.topPadding + seek.availableHeight / 2 - height / 2
                width: seek.availableWidth
                height: 4
                radius: 2
                color: Style.dark ? Style.stone700 : Style.stone200
                Rectangle { width: seek.visualPosition * parent.width; height: parent.height; radius: 2; color: Style.text }
            }
            handle: Rectangle {
                x: seek.leftPadding + seek.visualPosition * (seek.availableWidth - width)
                y: seek.topPadding + seek.availableHeight / 2 - height / 2
                width: 14; height: 14; radius: 7
                color: Style.surface
                border.width: seek.visualFocus ? 3 : 2
                border.color: seek.visualFocus ? Style.focusRing : Style.text
            }
        }
        IconButton {
            id: mute
            objectName: "mute"
            anchors.verticalCenter: parent.verticalCenter
            visible: devices.audioOutputs.length > 0
            iconName: audio.muted ? "volume_off" : "volume_up"
            Accessible.name: audio.muted ? "Activar sonido" : "Silenciar"
            onClicked: audio.muted = !audio.muted
        }
    }

    // What was really watched, merged for display.
    Rectangle {
        id: bar
        objectName: "coverageBar"
        visible: root.duration > 0
        anchors.top: controls.bottom
        anchors.topMargin: 8
        width: root.width
        height: 6
        radius: 3
        clip: true
        color: Style.dark ? Style.stone700 : Style.stone200
        Accessible.role: Accessible.ProgressBar
        Accessible.name: "Partes vistas del video"
        Repeater {
            model: progress.bar
            Rectangle {
                required property var modelData
                x: modelData.left * bar.width
                width: Math.max(1, modelData.width * bar.width)
                height: bar.height
                color: Style.accent
            }
        }
    }
}
