import QtQuick
import Marevo.Controls
import Marevo.Seminary.authoring

// One lesson of a module card: title and type, then what the type needs (video source and upload
// zone, text, or the quiz action). The type-specific parts are made only when shown, so a long
// outline stays light.
Rectangle {
    id: lesson
    required property int index
    required property string rowKey
    required property string title
    required property string lessonType
    required property string content
    required property string videoUrl
    required property string quizId
    required property string providerChoice
    required property string uploadArea
    required property string zoneText
    required property string quizAction
    required property bool stored
    required property bool uploading
    required property bool uploadDone
    required property int uploadPercent
    required property CourseEditorController editor
    signal removeRequested()
    signal linkActivated(string link)

    objectName: "lesson:" + rowKey
    implicitHeight: body.implicitHeight + 32
    radius: Style.radius
    color: Style.surfaceMuted
    border.width: 1
    border.color: Style.border

    Column {
        id: body
        x: 16
        y: 16
        width: parent.width - 32
        spacing: 12

        Item {
            width: parent.width
            height: removeButton.height
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: "Leccion " + (lesson.index + 1)
                color: Style.text
                font.pixelSize: Style.textSm
                font.weight: Font.DemiBold
            }
            Button {
                id: removeButton
                objectName: "removeLesson"
                anchors.right: parent.right
                variant: Button.Ghost
                size: Button.Small
                iconName: "delete"
                text: "Eliminar"
                disabled: lesson.editor.saving
                Accessible.name: "Eliminar leccion " + (lesson.index + 1)
                onClicked: lesson.removeRequested()
            }
        }

        Flow {
            width: parent.width
            spacing: 12
            readonly property bool wide: width >= 560
            Input {
                objectName: "lessonTitle"
                width: parent.wide ? parent.width - typeChoice.width - parent.spacing : parent.width
                label: "Titulo"
                markedRequired: true
                text: lesson.title
                disabled: lesson.editor.saving
                onEdited: lesson.editor.setLessonTitle(lesson.rowKey, field.text)
            }
            ChoiceRow {
                id: typeChoice
                objectName: "lessonType"
                label: "Tipo"
                options: [{ value: "video", label: "Video" }, { value: "text", label: "Texto" }, { value: "quiz", label: "Quiz" }]
                value: lesson.lessonType
                disabled: lesson.editor.saving
                onActivated: value => lesson.editor.setLessonType(lesson.rowKey, value)
            }
        }

        Loader {
            width: parent.width
            active: lesson.lessonType === "video"
            visible: active
            sourceComponent: Column {
                spacing: 12
                ChoiceRow {
                    objectName: "videoProvider"
                    label: "Proveedor de video"
                    options: [{ value: "youtube", label: "YouTube" }, { value: "upload", label: "Subir video" }]
                    value: lesson.providerChoice
                    disabled: lesson.editor.saving
                    onActivated: value => lesson.editor.chooseProvider(lesson.rowKey, value === "upload" ? "spaces" : "youtube")
                }
                Input {
                    objectName: "youtubeUrl"
                    visible: lesson.providerChoice === "youtube"
                    width: parent.width
                    label: "URL de YouTube"
                    placeholderText: "https://www.youtube.com/watch?v=abc123"
                    text: lesson.videoUrl
                    disabled: lesson.editor.saving
                    onEdited: lesson.editor.setLessonVideoUrl(lesson.rowKey, field.text)
                }
                Text {
                    objectName: "saveFirst"
                    visible: lesson.uploadArea === "saveFirst"
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: "Guarda el curso primero para poder subir un video."
                    color: Style.textMuted
                    font.pixelSize: Style.textSm
                }
                Loader {
                    width: parent.width
                    active: lesson.uploadArea === "zone"
                    visible: active
                    sourceComponent: FileDropZone {
                        id: zone
                        objectName: "videoDropZone"
                        implicitHeight: 132
                        // With a video already there the zone itself opens the chooser (also from
                        // the keyboard), since it shows no button then.
                        clickable: lesson.videoUrl !== "" && !lesson.uploading
                        chooserTitle: "Seleccionar video"
                        nameFilters: ["Videos (*.mp4 *.m4v *.mov *.webm *.mkv *.avi *.mpeg *.mpg *.ogv)", "Todos los archivos (*)"]
                        Accessible.name: lesson.zoneText
                        onDropped: urls => lesson.editor.dropFiles(lesson.rowKey, urls)
                        onChosen: file => lesson.editor.chooseFile(lesson.rowKey, file)
                        contentItem: Item {
                            Column {
                                anchors.centerIn: parent
                                width: parent.width - 48
                                spacing: 10
                                Icon {
                                    anchors.horizontalCenter: parent.horizontalCenter
                                    name: lesson.uploading ? "cloud_upload" : (lesson.videoUrl !== "" ? "movie" : "upload_file")
                                    size: 28
                                    color: Style.accent
                                }
                                Text {
                                    objectName: "zoneText"
                                    width: parent.width
                                    horizontalAlignment: Text.AlignHCenter
                                    wrapMode: Text.Wrap
                                    text: lesson.zoneText
                                    color: Style.text
                                    font.pixelSize: Style.textSm
                                    font.weight: Font.Medium
                                }
                                Rectangle {
                                    objectName: "uploadBar"
                                    visible: lesson.uploading
                                    width: parent.width
                                    height: 8
                                    radius: 4
                                    color: Style.border
                                    Accessible.role: Accessible.ProgressBar
                                    Accessible.name: lesson.zoneText
                                    Rectangle {
                                        width: parent.width * lesson.uploadPercent / 100
                                        height: parent.height
                                        radius: 4
                                        color: Style.accent
                                    }
                                }
                                Button {
                                    objectName: "chooseVideo"
                                    visible: !lesson.uploading && lesson.videoUrl === ""
                                    anchors.horizontalCenter: parent.horizontalCenter
                                    variant: Button.Secondary
                                    size: Button.Small
                                    text: "Seleccionar archivo"
                                    onClicked: zone.openChooser()
                                }
                            }
                        }
                    }
                }
                Text {
                    objectName: "uploadDone"
                    visible: lesson.uploadDone
                    text: "Video subido correctamente."
                    color: Style.successText
                    font.pixelSize: Style.textSm
                }
            }
        }

        Loader {
            width: parent.width
            active: lesson.lessonType === "text"
            visible: active
            sourceComponent: TextArea {
                objectName: "lessonContent"
                label: "Contenido"
                rows: 6
                placeholderText: "Contenido de la leccion (Markdown)"
                text: lesson.content
                disabled: lesson.editor.saving
                onEdited: text => lesson.editor.setLessonContent(lesson.rowKey, text)
            }
        }

        Button {
            objectName: "editQuiz"
            visible: lesson.quizAction === "edit"
            variant: Button.Secondary
            iconName: "edit"
            text: "Editar quiz"
            onClicked: lesson.linkActivated(lesson.editor.quizLink(lesson.quizId))
        }
        Button {
            objectName: "generateQuiz"
            visible: lesson.quizAction === "generate"
            variant: Button.Accent
            iconName: "auto_awesome"
            text: "Generar quiz con IA"
            loading: lesson.editor.generatingLesson === lesson.rowKey
            disabled: lesson.editor.generatingLesson !== "" && lesson.editor.generatingLesson !== lesson.rowKey
            onClicked: lesson.editor.generateQuiz(lesson.rowKey)
        }
    }
}
