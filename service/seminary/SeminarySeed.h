#pragma once

class SeedContext;

// Courses in the three demo organizations (published ones, a draft and an archived one), and
// enrollments with progress: Miguel (member@marevo.test) in six of the seminary's courses and one
// of the church's, at 0 to 100 per cent. The README lists them.
class SeminarySeed
{
public:
    static void run(SeedContext &context);
};
