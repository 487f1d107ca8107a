import QtQuick
import Marevo.Controls
import Marevo.Client
import Marevo.Account

AuthLayout {
    id: page
    objectName: "forgotPasswordPage"

    AuthForm {
        id: form
        kind: AuthForm.ForgotPassword
        email: emailInput.text
    }

    AuthHeading { text: "Recuperar contraseña" }

    Alert {
        objectName: "sentAlert"
        visible: form.done
        variant: Alert.Success
        title: "Enlace enviado"
        text: "Si existe una cuenta con ese correo electrónico, recibirás un enlace para restablecer tu contraseña. Revisa tu bandeja de entrada y la carpeta de spam."
    }

    Column {
        width: parent.width
        spacing: 20
        visible: !form.done

        Text {
            width: parent.width
            wrapMode: Text.Wrap
            text: "Ingresa tu correo electrónico y te enviaremos un enlace para restablecer tu contraseña."
            color: Style.textMuted
            font.pixelSize: Style.textSm
            lineHeight: 1.3
        }
        Alert {
            objectName: "formError"
            visible: form.formError !== ""
            variant: Alert.Error
            text: form.formError
        }
        Input {
            id: emailInput
            objectName: "emailInput"
            width: parent.width
            label: "Correo electrónico"
            placeholderText: "tu@correo.com"
            error: form.errors.email || ""
            disabled: form.isSubmitting
            Component.onCompleted: forceActiveFocus()
            onEdited: form.edited("email")
            onAccepted: form.submit()
        }
        Button {
            objectName: "submitButton"
            width: parent.width
            text: "Enviar enlace de recuperación"
            loading: form.isSubmitting
            onClicked: form.submit()
        }
    }
    AuthFooterLink {
        linkText: "Volver a iniciar sesión"
        onActivated: page.router.navigate("/login")
    }
}
