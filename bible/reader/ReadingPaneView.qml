import QtQuick
import QtQuick.Templates as T
import QtQuick.Controls as C
import Marevo.Controls
import Marevo.Client
import Marevo.Bible
import Marevo.Shell

// The reading column: one chapter, optionally beside a second version, with the reader's
// highlights, annotations and the chosen verse's cross-references.
Item {
    id: view
    objectName: "readingPane"
    required property BibleWorkspace workspace
    property Router router
    property bool wide: true
    readonly property alias pane: pane

    ReadingPane {
        id: pane
        bookId: view.workspace.bookId
        chapter: view.workspace.chapter
        targetVerse: view.workspace.verse
        onVerseCountKnown: (count) => view.workspace.setVerseCount(count)
        onScrollToVerseRequested: (verse) => view.scrollTo(verse)
    }

    // The verse to bring to the centre. It is followed for a moment after the first scroll, since
    // the text may still be reflowing to the column's final width.
    property int pendingScroll: 0
    function scrollTo(verse) {
        pendingScroll = verse
        scrollHold.restart()
        tryScroll()
    }
    function tryScroll() {
        if (pendingScroll < 1)
            return
        const box = mainText.verseBox(pendingScroll)
        const top = mainText.mapToItem(flick.contentItem, 0, box.y).y
        if (box.height <= 0 || flick.contentHeight < top + box.height)
            return
        const centre = top + box.height / 2
        const target = Math.max(0, Math.min(centre - flick.height / 2, flick.contentHeight - flick.height))
        if (Math.abs(target - scrollAnimation.to) < 2 && (scrollAnimation.running || Math.abs(flick.contentY - target) < 2))
            return
        scrollAnimation.to = target
        scrollAnimation.restart()
    }
    Timer {
        id: scrollHold
        interval: 1000
        onTriggered: view.pendingScroll = 0
    }
    Connections {
        target: mainText.document
        function onRevisionChanged() { view.tryScroll() }
    }
    onHeightChanged: tryScroll()

    // Heading: book and chapter, versions, parallel switch; the controls go under the title
    // when the column is too narrow for both on one line.
    Item {
        id: heading
        readonly property bool stacked: title.implicitWidth + controls.implicitWidth + 16 > width
        width: parent.width
        height: stacked ? 96 : 56
        Text {
            id: title
            objectName: "chapterTitle"
            anchors.left: parent.left
            y: heading.stacked ? 8 : (56 - height) / 2
            width: Math.min(implicitWidth, parent.width)
            elide: Text.ElideRight
            text: pane.bookName !== "" ? pane.bookName + " " + pane.shownChapter : ""
            font.pixelSize: Style.text2xl
            font.weight: Font.Bold
            color: Style.headline
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Row {
            id: controls
            anchors.right: heading.stacked ? undefined : parent.right
            anchors.left: heading.stacked ? parent.left : undefined
            y: heading.stacked ? 52 : (56 - height) / 2
            spacing: 8
            VersionSelector {
                objectName: "versionSelector"
                versions: pane.versionModel
                current: pane.version
                label: pane.versionLabel(pane.version)
                onChosen: (id) => pane.version = id
            }
            T.Switch {
                id: parallelSwitch
                objectName: "parallelSwitch"
                checked: pane.parallel
                onToggled: pane.parallel = checked
                text: "Paralelo"
                focusPolicy: Qt.StrongFocus
                hoverEnabled: true
                implicitHeight: 32
                implicitWidth: indicator.width + label.implicitWidth + 18
                Accessible.role: Accessible.CheckBox
                Accessible.name: "Modo paralelo"
                Accessible.checked: checked
                indicator: Rectangle {
                    x: 4
                    anchors.verticalCenter: parent.verticalCenter
                    width: 34
                    height: 20
                    radius: 10
                    color: parallelSwitch.checked ? Style.accent : Style.borderStrong
                    border.width: parallelSwitch.visualFocus ? 2 : 0
                    border.color: Style.focusRing
                    Rectangle {
                        x: parallelSwitch.checked ? parent.width - width - 3 : 3
                        anchors.verticalCenter: parent.verticalCenter
                        width: 14
                        height: 14
                        radius: 7
                        color: Style.white
                        Behavior on x { NumberAnimation { duration: Style.animationFast } }
                    }
                }
                contentItem: Text {
                    id: label
                    leftPadding: 44
                    text: parallelSwitch.text
                    verticalAlignment: Text.AlignVCenter
                    font.pixelSize: Style.textSm
                    color: Style.text
                }
            }
            VersionSelector {
                objectName: "secondVersionSelector"
                visible: pane.parallel
                versions: pane.versionModel
                current: pane.secondVersion
                label: pane.versionLabel(pane.secondVersion)
                onChosen: (id) => pane.secondVersion = id
            }
        }
    }

    Rectangle {
        anchors.top: heading.bottom
        width: parent.width
        height: 1
        color: Style.border
    }

    LoadingSpinner {
        anchors.top: heading.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        visible: pane.loading
    }
    Column {
        objectName: "chapterError"
        visible: pane.failed && !pane.loading
        anchors.top: heading.bottom
        anchors.topMargin: 48
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 8
        Icon {
            anchors.horizontalCenter: parent.horizontalCenter
            name: "error_outline"
            size: 32
            color: Style.textSubtle
        }
        Text {
            text: "Error al cargar el capítulo"
            font.pixelSize: Style.textBase
            color: Style.textMuted
        }
    }

    Flickable {
        id: flick
        objectName: "readingScroll"
        anchors.top: heading.bottom
        anchors.topMargin: 1
        anchors.bottom: dock.top
        anchors.bottomMargin: dock.height > 0 ? 8 : 0
        width: parent.width
        clip: true
        visible: !pane.loading && !pane.failed
        contentHeight: body.implicitHeight + 48
        onContentHeightChanged: view.tryScroll()
        boundsBehavior: Flickable.StopAtBounds
        flickDeceleration: 4000
        maximumFlickVelocity: 6000
        T.ScrollBar.vertical: T.ScrollBar {
            id: scrollBar
            width: 8
            policy: T.ScrollBar.AsNeeded
            contentItem: Rectangle { radius: 4; color: Style.borderStrong; opacity: scrollBar.active ? 1 : 0.5 }
        }
        NumberAnimation on contentY {
            id: scrollAnimation
            running: false
            duration: 450
            easing.type: Easing.InOutCubic
        }

        Column {
            id: body
            y: 20
            width: flick.width - 16
            spacing: 28

            Row {
                id: columns
                width: parent.width
                spacing: 24
                readonly property bool twoColumns: view.wide && pane.showSecondColumn
                ChapterText {
                    id: mainText
                    width: columns.twoColumns ? (columns.width - columns.spacing) / 2 : columns.width
                    verses: pane.verses
                    highlights: pane.highlights
                    annotations: pane.annotations
                    activeVerse: pane.activeVerse
                    onActivated: (verse) => pane.activateVerse(verse)
                    // The popover leaves presses on the text to the text: one beside every verse closes it.
                    onMissed: pane.clearActiveVerse()
                }
                Column {
                    objectName: "secondColumn"
                    visible: columns.twoColumns
                    width: (columns.width - columns.spacing) / 2
                    spacing: 8
                    Text {
                        text: pane.secondVersion.toUpperCase()
                        font.pixelSize: Style.textXs
                        font.weight: Font.Bold
                        font.letterSpacing: 1
                        color: Style.textMuted
                    }
                    ChapterText {
                        width: parent.width
                        interactive: false
                        verses: columns.twoColumns ? pane.secondVerses : []
                    }
                }
            }

            // Previous and next chapter, never into another book.
            Item {
                width: parent.width
                height: 40
                visible: pane.verses.length > 0
                Button {
                    objectName: "previousChapter"
                    visible: pane.previousChapter > 0
                    variant: Button.Secondary
                    size: Button.Small
                    iconName: "chevron_left"
                    text: "Capítulo " + pane.previousChapter
                    onClicked: view.workspace.goToChapter(pane.previousChapter)
                }
                Button {
                    objectName: "nextChapter"
                    anchors.right: parent.right
                    visible: pane.nextChapter > 0
                    variant: Button.Secondary
                    size: Button.Small
                    iconName: "chevron_right"
                    text: "Capítulo " + pane.nextChapter
                    onClicked: view.workspace.goToChapter(pane.nextChapter)
                }
            }

            Column {
                objectName: "annotationList"
                visible: pane.editingVerse === 0 && pane.annotationModel.count > 0
                width: parent.width
                spacing: 10
                Text {
                    text: "Mis anotaciones"
                    font.pixelSize: Style.textLg
                    font.weight: Font.DemiBold
                    color: Style.text
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                Repeater {
                    model: pane.annotationModel
                    delegate: Rectangle {
                        id: note
                        required property int verse
                        required property string content
                        width: parent.width
                        height: noteText.implicitHeight + 24
                        radius: Style.radiusSm
                        color: Style.surfaceMuted
                        border.width: 1
                        border.color: Style.border
                        Text {
                            id: verseLabel
                            x: 12
                            y: 12
                            text: "v. " + note.verse
                            font.pixelSize: Style.textXs
                            font.weight: Font.Bold
                            color: Style.accent
                        }
                        Text {
                            id: noteText
                            x: 56
                            y: 12
                            width: parent.width - x - 84
                            wrapMode: Text.Wrap
                            text: note.content
                            textFormat: Text.PlainText
                            font.pixelSize: Style.textSm
                            color: Style.text
                        }
                        Row {
                            anchors.right: parent.right
                            anchors.rightMargin: 8
                            y: 6
                            IconAction {
                                iconName: "edit"
                                label: "Editar anotación"
                                onClicked: pane.editAnnotation(note.verse)
                            }
                            IconAction {
                                iconName: "delete_outline"
                                label: "Eliminar anotación"
                                onClicked: pane.deleteAnnotation(note.verse)
                            }
                        }
                    }
                }
            }
        }
    }

    // The editor and the cross-references stay in view below the text.
    Column {
        id: dock
        anchors.bottom: parent.bottom
        width: parent.width - 16
        spacing: 8
        Loader {
            width: parent.width
            // A closed editor must give its room back to the text.
            height: active && item ? item.implicitHeight : 0
            active: pane.editingVerse > 0
            sourceComponent: AnnotationEditor {
                verse: pane.editingVerse
                initialText: pane.editingText
                saving: pane.savingAnnotation
                onSave: (text) => pane.saveAnnotation(text)
                onCancel: pane.cancelAnnotation()
            }
        }
        CrossReferencePanel {
            width: parent.width
            visible: view.wide && pane.crossReferenceVerse > 0 && pane.crossReferenceModel.count > 0
            height: visible ? implicitHeight : 0
            verse: pane.crossReferenceVerse
            references: pane.crossReferenceModel
            onLinkActivated: (href) => view.router.navigate(href)
            onCloseRequested: pane.closeCrossReferences()
        }
    }

    VerseActionPopover {
        id: popover
        parent: mainText
        margins: 8
        readonly property var lines: pane.activeVerse > 0 ? mainText.verseLines(pane.activeVerse) : []
        readonly property real leftEdge: lines.length > 0 ? lines[0].x : 0
        readonly property real bottomEdge: lines.length > 0 ? lines[lines.length - 1].y + lines[lines.length - 1].height : 0
        // 8 px under the verse, 40 px left of where it starts, never nearer than 8 px to the column's edge.
        x: Math.max(8 - mainText.mapToItem(view, 0, 0).x, leftEdge - 40)
        y: bottomEdge + 8
        verse: pane.activeVerse
        currentColor: pane.highlightOf(pane.activeVerse)
        signedIn: pane.signedIn
        onHighlightChosen: (color) => pane.highlight(verse, color)
        onHighlightRemoved: pane.removeHighlight(verse)
        onAnnotate: pane.editAnnotation(verse)
        onSaveToCollection: {
            pane.clearActiveVerse()
            view.router.navigate("/bible/collections")
        }
        onClosed: if (pane.activeVerse === verse) pane.clearActiveVerse()
        Component.onCompleted: if (pane.activeVerse > 0) open()
        Connections {
            target: pane
            function onActiveVerseChanged() {
                if (pane.activeVerse > 0)
                    popoverOpen.restart()
                else
                    popover.close()
            }
        }
        // Opened once the ring's box is known, so the popover lands under the verse.
        Timer { id: popoverOpen; interval: 0; onTriggered: if (pane.activeVerse > 0) popover.open() }
    }

    component IconAction: T.AbstractButton {
        id: action
        property string iconName
        property string label
        width: 32
        height: 32
        hoverEnabled: true
        focusPolicy: Qt.StrongFocus
        Accessible.role: Accessible.Button
        Accessible.name: label
        C.ToolTip.visible: hovered
        C.ToolTip.delay: 500
        C.ToolTip.text: label
        Keys.onReturnPressed: clicked()
        Keys.onEnterPressed: clicked()
        contentItem: Icon { name: action.iconName; size: 18; color: Style.textMuted }
        background: Rectangle {
            radius: 16
            color: action.hovered ? Style.ghostFillHover : Style.transparent
            border.width: action.visualFocus ? 2 : 0
            border.color: Style.focusRing
        }
    }
}
