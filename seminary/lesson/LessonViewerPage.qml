import QtQuick
import Marevo.Controls
import Marevo.Host
import Marevo.Shell
import Marevo.Seminary

// A lesson: its video (or the YouTube video it links to), description and text with linked Bible
// references, the entry to its quiz and whether it is complete.
Page {
    id: page
    objectName: "lessonViewerPage"
    implicitHeight: content.implicitHeight

    LessonController {
        id: lesson
        objectName: "lessonController"
        organizationId: page.router.params.orgId || ""
        courseSlug: page.router.params.courseSlug || ""
        lessonId: page.router.params.lessonId || ""
    }

    // In-app addresses (Bible references) open here; anything else goes to the browser.
    function openLink(link) {
        if (link.startsWith("/") && !link.startsWith("//"))
            page.router.navigate(link)
        else
            ExternalLinks.open(link)
    }

    // The assistant's panel, lent by the area that owns the assistant; it replaces the button
    // while open, and each opening is a new conversation.
    readonly property bool assistantOpen: assistantPanel.item !== null
    function openAssistant() {
        assistantPanel.setSource(lesson.assistantPanel,
                                 { organizationId: lesson.organizationId, lessonId: lesson.lessonId })
    }
    function closeAssistant() {
        assistantPanel.source = ""
        askButton.forceActiveFocus()
    }
    Loader { id: assistantPanel }
    Connections {
        target: assistantPanel.item
        ignoreUnknownSignals: true
        function onCloseRequested() { page.closeAssistant() }
    }

    Column {
        id: content
        width: Math.min(parent.width, 56 * Style.rem)
        spacing: 20

        Item {
            width: parent.width
            implicitHeight: Math.max(backLink.implicitHeight, askButton.implicitHeight)
            LinkButton {
                id: backLink
                objectName: "backToCourse"
                anchors.verticalCenter: parent.verticalCenter
                text: "Volver al curso"
                onClicked: page.router.navigate(lesson.backLink)
            }
            Button {
                id: askButton
                objectName: "askAssistant"
                anchors.right: parent.right
                visible: !page.assistantOpen && lesson.assistantPanel.toString() !== ""
                variant: Button.Accent
                iconName: "auto_awesome"
                text: "Preguntar a la IA"
                onClicked: page.openAssistant()
            }
        }

        Text {
            objectName: "lessonLoading"
            visible: lesson.loading
            width: parent.width
            topPadding: 48
            horizontalAlignment: Text.AlignHCenter
            text: "Cargando leccion..."
            color: Style.textMuted
            font.pixelSize: Style.textSm
        }

        Alert {
            objectName: "lessonError"
            visible: !lesson.loading && lesson.errorText !== ""
            width: parent.width
            variant: Alert.Error
            text: lesson.errorText
        }

        Column {
            visible: !lesson.loading && lesson.errorText === ""
            width: parent.width
            spacing: 20

            Heading {
                objectName: "lessonTitle"
                width: parent.width
                text: lesson.title
            }

            Alert {
                objectName: "lessonCompleted"
                visible: lesson.completed
                width: parent.width
                variant: Alert.Success
                text: "Leccion completada"
            }

            // The video area, for video lessons only.
            Loader {
                width: parent.width
                active: lesson.lessonType === "video"
                visible: active
                sourceComponent: lesson.youtubeId !== "" ? youtubeCard
                               : lesson.videoSource !== "" ? videoPlayer : noVideo
            }

            Text {
                objectName: "lessonDescription"
                visible: lesson.description !== ""
                width: parent.width
                text: lesson.description
                color: Style.textMuted
                font.pixelSize: Style.textBase
                wrapMode: Text.Wrap
            }

            Text {
                objectName: "lessonContent"
                visible: lesson.contentHtml !== ""
                width: parent.width
                textFormat: Text.RichText
                wrapMode: Text.Wrap
                // Rich text takes its link colour from a style sheet, not from linkColor.
                text: "<html><head><style>a { color: " + Style.link + "; text-decoration: underline; }</style></head><body>"
                      + lesson.contentHtml + "</body></html>"
                color: Style.text
                font.pixelSize: Style.textBase
                lineHeight: 1.25
                Accessible.role: Accessible.Document
                Accessible.name: "Texto de la lección"
                onLinkActivated: link => page.openLink(link)
                HoverHandler { cursorShape: parent.hoveredLink !== "" ? Qt.PointingHandCursor : Qt.ArrowCursor }
            }

            Card {
                objectName: "quizCard"
                visible: lesson.lessonType === "quiz"
                width: parent.width
                implicitHeight: quizBody.implicitHeight
                CardHeader {
                    id: quizBody
                    Row {
                        spacing: 8
                        Icon { name: "assignment_turned_in"; size: 22; color: Style.accent; anchors.verticalCenter: parent.verticalCenter }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: lesson.quizLink !== "" ? "Esta leccion incluye un quiz de evaluacion"
                                                         : "El quiz de esta leccion aun no esta disponible"
                            color: Style.text
                            font.pixelSize: Style.textBase
                        }
                    }
                    Button {
                        objectName: "takeQuiz"
                        visible: lesson.quizLink !== ""
                        text: "Tomar quiz"
                        onClicked: page.router.navigate(lesson.quizLink)
                    }
                }
            }
        }
    }

    Component {
        id: videoPlayer
        VideoPlayer {
            objectName: "videoPlayer"
            source: lesson.videoSource
            title: lesson.title
            initialPosition: lesson.initialPosition
            initialIntervals: lesson.initialIntervals
            duration: lesson.duration
            organizationId: lesson.organizationId
            lessonId: lesson.lessonId
        }
    }
    Component {
        id: noVideo
        Rectangle {
            objectName: "videoUnavailable"
            height: Math.round(width * 9 / 16)
            radius: Style.radiusLg
            color: Style.surfaceMuted
            border.width: 1
            border.color: Style.border
            Column {
                anchors.centerIn: parent
                spacing: 8
                Icon { anchors.horizontalCenter: parent.horizontalCenter; name: "videocam_off"; size: 40; color: Style.textSubtle }
                Text {
                    text: "El video de esta leccion aun no esta disponible"
                    color: Style.textMuted
                    font.pixelSize: Style.textSm
                }
            }
        }
    }
    // The YouTube video plays in the browser: the application embeds no web content.
    Component {
        id: youtubeCard
        Rectangle {
            objectName: "youtubeCard"
            height: Math.round(width * 9 / 16)
            radius: Style.radiusLg
            color: Style.cardDark
            Column {
                anchors.centerIn: parent
                width: parent.width - 64
                spacing: 16
                Icon { anchors.horizontalCenter: parent.horizontalCenter; name: "smart_display"; size: 56; color: "#ef4444" }
                Text {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: lesson.title
                    color: Style.white
                    font.pixelSize: Style.textLg
                    font.weight: Font.DemiBold
                }
                Button {
                    objectName: "openYoutube"
                    anchors.horizontalCenter: parent.horizontalCenter
                    variant: Button.Secondary
                    iconName: "open_in_new"
                    text: "Abrir en el navegador"
                    onClicked: ExternalLinks.open("https://www.youtube.com/watch?v=" + lesson.youtubeId)
                }
            }
        }
    }
}
