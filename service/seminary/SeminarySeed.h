#pragma once

class SeedContext;

// Courses in the three demo organizations (published ones, drafts and an archived one), each with
// a drawn cover, and enrollments with progress: Miguel (member@marevo.test) in six of the
// seminary's courses and one of the church's, at 0 to 100 per cent. Laura teaches every course of
// the seminary, so Sofía, its contributor, teaches none there. "Las cartas de Pablo" has every
// kind of lesson. The README lists them.
class SeminarySeed
{
public:
    static void run(SeedContext &context);
};
