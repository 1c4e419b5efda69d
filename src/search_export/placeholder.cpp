// Search, export and print live here.
