#pragma once

#include "core/ApiRouter.h"
#include "core/ServiceContext.h"

#include <QString>

class Courses;
class LessonUploads;
class Quizzes;

// The course editor's writes, part of the seminary module: a course, its modules and lessons
// created, changed (a member left out is kept, null clears it) and deleted; a lesson's video upload
// form; a quiz drafted from a lesson's text. Every route needs `contributor` or above and the
// `seminary` module, and answers the course, module or lesson of the path only.
class CourseEditorRoutes
{
public:
    static const QString editRefused;
    static const QString courseNotFound;
    static const QString moduleNotFound;
    static const QString lessonNotFound;
    static const QString titleRequired;
    static const QString titleTooLong;
    static const QString slugInvalid;
    static const QString slugTooLong;
    static const QString slugTaken;
    static const QString statusInvalid;
    static const QString descriptionTooLong;
    static const QString sortOrderInvalid;
    static const QString typeInvalid;
    static const QString providerInvalid;
    static const QString videoUrlInvalid;
    static const QString contentTooLong;
    static const QString fileNameTooLong;
    static const QString quizLessonRequired;
    static const QString notEnoughText;

    static constexpr qsizetype MaxTitleLength = 200;
    static constexpr qsizetype MaxSlugLength = 100;
    static constexpr qsizetype MaxDescriptionLength = 5000;
    static constexpr qsizetype MaxContentLength = 200000;
    static constexpr qsizetype MaxVideoUrlLength = 2048;
    static constexpr qsizetype MaxFileNameLength = 255;
    static constexpr qint64 MaxSortOrder = 100000;

    CourseEditorRoutes(
        const ServiceContext &context, Courses &courses, Quizzes &quizzes, LessonUploads &uploads);
    void install(ApiRouter &router);

private:
    ApiRouter::Handler handler(ApiResponse (CourseEditorRoutes::*method)(ApiRequest &));

    ApiResponse createCourse(ApiRequest &request);
    ApiResponse updateCourse(ApiRequest &request);
    ApiResponse createModule(ApiRequest &request);
    ApiResponse updateModule(ApiRequest &request);
    ApiResponse removeModule(ApiRequest &request);
    ApiResponse createLesson(ApiRequest &request);
    ApiResponse updateLesson(ApiRequest &request);
    ApiResponse removeLesson(ApiRequest &request);
    ApiResponse uploadUrl(ApiRequest &request);
    ApiResponse generateQuiz(ApiRequest &request);

    const ServiceContext &m_context;
    Courses &m_courses;
    Quizzes &m_quizzes;
    LessonUploads &m_uploads;
};
