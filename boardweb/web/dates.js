// Dates and times on the pages as the reader writes them: in the form of the first of the browser's
// languages that it knows (navigator.languages), whatever language the browser itself speaks. The
// server hands every date over as ISO 8601 ("2026-12-14").
"use strict";

const BoardDates = (function () {
  const languages = navigator.languages && navigator.languages.length ? navigator.languages : [navigator.language];
  const dateForm = new Intl.DateTimeFormat(languages, { year: "numeric", month: "2-digit", day: "2-digit" });
  const timeForm = new Intl.DateTimeFormat(languages, { hour: "2-digit", minute: "2-digit", second: "2-digit" });

  return {
    // A calendar date given as "YYYY-MM-DD"; empty for none.
    date(iso) {
      if (!iso) {
        return "";
      }
      const parts = iso.split("-").map(Number);
      return dateForm.format(new Date(parts[0], parts[1] - 1, parts[2]));
    },
    // The time of day of a moment.
    time(moment) {
      return timeForm.format(moment);
    },
  };
})();
